#include "engine/core/FrontPanelServices.h"

namespace tonvaro {

void FrontPanelServices::perform(const PanelRequest& r) {
    switch (r.kind) {
        case PanelRequestKind::OpenPattern2: openPattern2(r.a); break;
        case PanelRequestKind::UpdateTransportButtons: updateTransportButtons(); break;
        case PanelRequestKind::MutesHaveChanged: mutesHaveChanged(); break;
        case PanelRequestKind::DisplayPadMode: displayPadMode(); break;
        case PanelRequestKind::SelectPart2: selectPart2(r.a); break;
        case PanelRequestKind::TempoChanged: tempoChanged(); break;
        case PanelRequestKind::SpecialMidiControl: specialMidiControl(r.a, r.b, r.c); break;
        case PanelRequestKind::ShowPresetName: showPresetName(); break;
        case PanelRequestKind::StopRecording: stopRecording(); break;
        case PanelRequestKind::ShowParameter2: showParameter2(r.a); break;
        default: break;  // the engine's own kinds
    }
}

}  // namespace tonvaro
