#include "plugin/TonvaroAudioUnit.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "platform/unit/UnitErrors.h"
#include "plugin/PublishedParameters.h"

namespace tonvaro {
namespace {

constexpr unit::StreamFormat kStandardFormat{44100.0, 2};

}  // namespace

TonvaroAudioUnit::TonvaroAudioUnit(bool multiOutput)
    : multiOutput_(multiOutput), kernel_(QBDSP::create(multiOutput)) {
    setMaximumFramesToRender(kMaximumFramesToRender);
    kernel_->audioUnit = this;
    kernel_->init(int(kStandardFormat.channels), kStandardFormat.sampleRate);
    createParameterTree();
    createOutputBusses();
    makeHostSlotCurrent();
}

TonvaroAudioUnit::~TonvaroAudioUnit() { kernel_->audioUnit = nullptr; }

void TonvaroAudioUnit::createParameterTree() {
    parameterTree_ = unit::ParameterTree::createWithChildren(createPublishedParameters());
    QBDSP* engine = kernel_.get();
    parameterTree_->valueObserver = [engine](unit::UnitParameter& parameter, float value) {
        const auto address = QBParam(parameter.address());
        engine->safeSetParameter(address, value);
        engine->refreshUIParameter.write(int32_t(address));
    };
    parameterTree_->valueProvider = [engine](const unit::UnitParameter& parameter) TONVARO_RT {
        return engine->getParameter(QBParam(parameter.address()));
    };
    parameterTree_->stringFromValue = [](const unit::UnitParameter& parameter, const float* value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", double(value ? *value : parameter.value()));
        return std::string(text);
    };
}

void TonvaroAudioUnit::createOutputBusses() {
    std::vector<std::shared_ptr<unit::OutputBus>> busses;
    for (int b = 0; b < busCount(); ++b) {
        auto bus = std::make_shared<unit::OutputBus>(kStandardFormat);
        bus->setMaximumChannelCount(2);
        record(b) = BufferedOutputBus{};
        record(b).bus = bus;
        busses.push_back(std::move(bus));
    }
    outputBusArray_ = std::make_unique<unit::OutputBusArray>(std::move(busses));
}

// The host's own slot becomes the sounding pattern; nothing renders yet.
void TonvaroAudioUnit::makeHostSlotCurrent() {
    kernel_->initPattern(patterncodes::kOwnSlot);
    kernel_->loadDuduvaPattern(patterncodes::kOwnSlot);
    kernel_->goToPattern = patterncodes::kOwnSlot;
    kernel_->switchPattern();
}

void TonvaroAudioUnit::setParameter(QBParam address, double value) {
    if (unit::UnitParameter* parameter = parameterTree_->parameterWithAddress(address)) {
        parameter->setValue(float(value));
        if (hostObserver_) hostObserver_(address, parameter->value());
    } else {
        kernel_->safeSetParameter(address, float(value));
    }
}

void TonvaroAudioUnit::parameterGesture(QBParam address, bool grabbed) {
    if (gestureObserver_ && parameterTree_->parameterWithAddress(address)) gestureObserver_(address, grabbed);
}

float TonvaroAudioUnit::setDefaultParameterValue(QBParam address) {
    const float defaultValue = kernel_->safeSetDefaultParameterValue(address);
    if (unit::UnitParameter* parameter = parameterTree_->parameterWithAddress(address)) {
        parameter->setValue(defaultValue);
        if (hostObserver_) hostObserver_(address, parameter->value());
    }
    return defaultValue;
}

void TonvaroAudioUnit::updateAllParameters() {
    for (size_t i = 0; i < parameterTree_->count(); ++i) {
        unit::UnitParameter& parameter = parameterTree_->child(i);
        const float value = kernel_->getParameter(QBParam(parameter.address()));
        parameter.refreshValue(value);
        if (hostObserver_) hostObserver_(QBParam(parameter.address()), value);
    }
}

void TonvaroAudioUnit::updateParameter(QBParam address) {
    if (unit::UnitParameter* parameter = parameterTree_->parameterWithAddress(address)) {
        const float value = kernel_->getParameter(address);
        parameter->refreshValue(value);
        if (hostObserver_) hostObserver_(address, value);
    }
}

int32_t TonvaroAudioUnit::allocateRenderResources() {
    const int32_t status = UnitBase::allocateRenderResources();
    if (status != unit::kNoError) return status;
    // The render block accepts spans up to kMaxFramesPerSpan, so the unit's
    // own memory holds at least that many frames.
    const uint32_t capacity = std::max(maximumFramesToRender(), kMaxFramesPerSpan);
    for (int b = 0; b < busCount(); ++b) {
        BufferedOutputBus& r = record(b);
        r.maxFrames = maximumFramesToRender();
        r.pcmBuffer = std::make_unique<unit::BusBuffer>(r.bus->format(), capacity);
        r.originalAudioBufferList = &r.pcmBuffer->bufferList();
    }
    const unit::StreamFormat& format = outputBusBuffer_.bus->format();
    kernel_->init(int(format.channels), format.sampleRate);
    kernel_->allSoundsOff();
    kernel_->_musicalContext = musicalContextBlock;
    kernel_->_auTransportState = transportStateBlock;
    kernel_->_auMidiOutBlock = nullptr;
    if (midiOutputEventBlock) kernel_->_auMidiOutBlock = midiOutputEventBlock;
    return unit::kNoError;
}

void TonvaroAudioUnit::deallocateRenderResources() {
    UnitBase::deallocateRenderResources();
    for (int b = 0; b < busCount(); ++b) {
        BufferedOutputBus& r = record(b);
        r.originalAudioBufferList = nullptr;
        r.pcmBuffer.reset();
    }
}

std::vector<std::string> TonvaroAudioUnit::midiOutputNames() const {
    std::vector<std::string> names;
    for (int n = 1; n <= kMidiOutputs; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "Midi Out #%d", n);
        names.emplace_back(name);
    }
    return names;
}

}  // namespace tonvaro
