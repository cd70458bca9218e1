#include "plugin/lv2/Lv2BundleDescription.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/QBParameters.h"

namespace tonvaro::lv2 {
namespace {

constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n";

constexpr const char* kDescription = "A drum machine, synthesizer and sampler with a 16-part step sequencer";
// Who hosts name as the plug-in's maker.
constexpr const char* kMaintainer = "Tonvaro";
// No licence has been granted for the project's code.
constexpr const char* kLicense = "urn:tonvaro:license:all-rights-reserved";

// The unit of a parameter row that has one, by its key.
struct KeyUnit {
    std::string_view key;
    const char* unit;
};
constexpr KeyUnit kUnits[] = {
    {"PIT", "units:semitone12TET"},  // "Osc Pitch", -24 to 24 semitones
};

const char* unitOf(const unit::UnitParameter& p) {
    const one_parameter* row = parameterByNumber(QBParam(p.address()));
    if (!row) return nullptr;
    for (const KeyUnit& entry : kUnits) {
        if (entry.key == row->key) return entry.unit;
    }
    return nullptr;
}

// An integer parameter from 0 to 1 is a switch.
bool isToggle(const unit::UnitParameter& p) {
    return p.unit() == unit::ParameterUnit::Indexed && p.minValue() == 0.0f && p.maxValue() == 1.0f;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Enough digits that the value reads back as the same float.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    std::string out = text;
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
}

void writeEventPort(std::ostream& out) {
    out << "  lv2:port [\n"
           "    a lv2:InputPort, atom:AtomPort ;\n"
           "    atom:bufferType atom:Sequence ;\n"
           "    atom:supports midi:MidiEvent, time:Position ;\n"
           "    lv2:designation lv2:control ;\n"
        << "    lv2:index " << Lv2PortLayout::kEventsIn << " ;\n"
        << "    lv2:symbol \"events_in\" ;\n    lv2:name \"Events In\"\n  ]";
}

// The stereo group of a bus's pair of outputs, counted from 1.
std::string groupUri(const Lv2Build& build, uint32_t bus) {
    return std::string(build.uri) + ":out" + std::to_string(bus);
}

// Each bus's pair is one stereo group, so that hosts make a stereo track or
// channel of it instead of two mono ones; bus 1 is the main output.
void writeOutputGroups(std::ostream& out, const Lv2Build& build, const Lv2PortLayout& layout) {
    for (uint32_t bus = 1; bus <= layout.audioOutCount() / 2; ++bus) {
        out << "\n<" << groupUri(build, bus) << ">\n  a pg:OutputGroup, pg:StereoGroup ;\n"
            << "  lv2:symbol \"out" << bus << "\" ;\n"
            << "  lv2:name \"Out " << bus << "\" ;\n"
            << "  rdfs:label \"Out " << bus << "\" .\n";
    }
}

void writeAudioPorts(std::ostream& out, const Lv2Build& build, const Lv2PortLayout& layout) {
    for (uint32_t i = 0; i < layout.audioOutCount(); ++i) {
        const uint32_t bus = i / 2 + 1;
        const bool left = i % 2 == 0;
        out << " , [\n    a lv2:OutputPort, lv2:AudioPort ;\n"
            << "    lv2:index " << Lv2PortLayout::kFirstAudioOut + i << " ;\n"
            << "    lv2:symbol \"out" << bus << (left ? "_left" : "_right") << "\" ;\n"
            << "    lv2:name \"Out " << bus << (left ? " Left" : " Right") << "\" ;\n"
            << "    pg:group <" << groupUri(build, bus) << "> ;\n"
            << "    lv2:designation " << (left ? "pg:left" : "pg:right") << "\n  ]";
    }
}

// The control ports' symbols, in publishing order, each one unique.
std::vector<std::string> controlPortSymbols(const unit::ParameterTree& tree) {
    std::set<std::string> used;
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < tree.count(); ++i) {
        std::string symbol = portSymbol(tree.child(i).identifier());
        if (!used.insert(symbol).second) used.insert(symbol.append("_").append(std::to_string(i)));
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

void writeControlPorts(std::ostream& out, const Lv2PortLayout& layout, const unit::ParameterTree& tree) {
    const std::vector<std::string> symbols = controlPortSymbols(tree);
    for (std::size_t i = 0; i < tree.count(); ++i) {
        const unit::UnitParameter& p = tree.child(i);
        const std::string& symbol = symbols[i];
        const float value = std::clamp(p.value(), p.minValue(), p.maxValue());
        out << " , [\n    a lv2:InputPort, lv2:ControlPort ;\n"
            << "    lv2:index " << layout.firstControlIn() + i << " ;\n"
            << "    lv2:symbol " << quoted(symbol) << " ;\n"
            << "    lv2:name " << quoted(p.name()) << " ;\n"
            << "    lv2:default " << number(value) << " ;\n"
            << "    lv2:minimum " << number(p.minValue()) << " ;\n"
            << "    lv2:maximum " << number(p.maxValue());
        if (isToggle(p)) {
            out << " ;\n    lv2:portProperty lv2:toggled";
        } else if (p.unit() == unit::ParameterUnit::Indexed) {
            out << " ;\n    lv2:portProperty lv2:integer";
        }
        if (const char* u = unitOf(p)) out << " ;\n    units:unit " << u;
        out << "\n  ]";
    }
}

// The panel wants the host's values of the control ports (port_event), so
// that a host's change moves its control.
void writePortNotifications(std::ostream& out, const Lv2Build& build, const unit::ParameterTree& tree) {
    out << "\n<" << build.uiUri << ">\n  ui:portNotification ";
    const std::vector<std::string> symbols = controlPortSymbols(tree);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        out << (i ? " , " : "") << "[\n    ui:plugin <" << build.uri << "> ;\n    lv2:symbol " << quoted(symbols[i])
            << " ;\n    ui:protocol ui:floatProtocol\n  ]";
    }
    out << " .\n";
}

// While the master limiter is on, every output sounds this many frames late.
void writeLatencyPort(std::ostream& out, const Lv2PortLayout& layout) {
    out << " , [\n    a lv2:OutputPort, lv2:ControlPort ;\n"
        << "    lv2:index " << layout.latencyOut() << " ;\n"
        << "    lv2:symbol \"latency\" ;\n    lv2:name \"Latency\" ;\n"
        << "    lv2:designation lv2:latency ;\n"
        // The older property as well: hosts such as jalv still look for it.
        << "    lv2:portProperty lv2:integer, lv2:reportsLatency ;\n"
        << "    lv2:minimum 0 ;\n    lv2:maximum 8192 ;\n"
        << "    units:unit units:frame\n  ]";
}

void writeMidiOutputPorts(std::ostream& out, const Lv2PortLayout& layout, const std::vector<std::string>& names) {
    for (uint32_t i = 0; i < layout.midiOutCount; ++i) {
        out << " , [\n    a lv2:OutputPort, atom:AtomPort ;\n"
               "    atom:bufferType atom:Sequence ;\n"
               "    atom:supports midi:MidiEvent ;\n"
            << "    lv2:index " << layout.firstMidiOut() + i << " ;\n"
            << "    lv2:symbol \"midi_out_" << i + 1 << "\" ;\n"
            << "    lv2:name " << quoted(names[i]) << "\n  ]";
    }
}

}  // namespace

std::string portSymbol(const std::string& identifier) {
    std::string symbol;
    for (char c : identifier) symbol += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol[0]))) symbol = "p" + symbol;
    return symbol;
}

std::string manifestTurtle(const Lv2Build& build, const std::string& binary) {
    std::ostringstream out;
    out << kPrefixes << "<" << build.uri << ">\n  a lv2:Plugin ;\n"
        << "  lv2:binary <" << binary << "> ;\n"
        << "  rdfs:seeAlso <" << build.name << ".ttl> .\n\n"
        // The front panel lives in the plug-in's own library: it reaches the
        // running unit directly and shares the engine's process-wide content.
        << "<" << build.uiUri << ">\n  a ui:X11UI ;\n"
        << "  ui:binary <" << binary << "> ;\n"
        << "  lv2:requiredFeature ui:parent, ui:idleInterface, <http://lv2plug.in/ns/ext/instance-access> ;\n"
        // With the host's touch feature, a control's drag tells the host it
        // grabbed and released the parameter (for Touch and Latch automation).
        << "  lv2:optionalFeature ui:resize, ui:touch ;\n"
        << "  lv2:extensionData ui:idleInterface, ui:resize .\n";
    return out.str();
}

std::string pluginTurtle(const Lv2Build& build, const unit::UnitBase& unit, const Lv2Version& version) {
    const Lv2PortLayout layout = layoutOf(unit);
    std::ostringstream out;
    // A project as well: the maintainer belongs to projects.
    out << kPrefixes << "<" << build.uri << ">\n  a lv2:Plugin, lv2:InstrumentPlugin, doap:Project ;\n"
        << "  doap:name " << quoted(build.name) << " ;\n"
        << "  rdfs:comment " << quoted(kDescription) << " ;\n"
        << "  doap:license <" << kLicense << "> ;\n"
        << "  doap:maintainer [\n    a foaf:Person ;\n    foaf:name " << quoted(kMaintainer) << "\n  ] ;\n"
        << "  lv2:minorVersion " << version.minor << " ;\n"
        << "  lv2:microVersion " << version.micro << " ;\n"
        << "  lv2:requiredFeature urid:map ;\n"
        << "  lv2:optionalFeature lv2:hardRTCapable, work:schedule ;\n"
        << "  lv2:extensionData state:interface, work:interface ;\n"
        << "  ui:ui <" << build.uiUri << "> ;\n"
        << "  pg:mainOutput <" << groupUri(build, 1) << "> ;\n";
    writeEventPort(out);
    writeAudioPorts(out, build, layout);
    writeControlPorts(out, layout, *unit.parameterTree());
    writeLatencyPort(out, layout);
    writeMidiOutputPorts(out, layout, unit.midiOutputNames());
    out << " .\n";
    writeOutputGroups(out, build, layout);
    writePortNotifications(out, build, *unit.parameterTree());
    return out.str();
}

}  // namespace tonvaro::lv2
