#include "app/ui/screen/QBScreen.h"

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "platform/sg/Shape.h"
#include "panel/SelectionRows.h"

// The screen's construction: its node tree and the clipping to its rectangle.
namespace tonvaro {

namespace {

constexpr double kBarHeight = 17;

}  // namespace

std::shared_ptr<QBScreen> QBScreen::screenWithWidth(float width, float height, QBDSP& engine) {
    return std::make_shared<QBScreen>(width, height, engine);
}

QBScreen::QBScreen(float width, float height, QBDSP& engine)
    : engine_(engine), w_(width), h_(height), textcolor_(app::rgbColor(130, 203, 255)),
      barcolor_(app::rgbColor(37, 57, 78)), barcolorShifted_(barcolor_) {
    // Everything hangs under one clipping node so that nothing the lists or
    // the views draw spills over the panel around the screen.
    clip_ = std::make_shared<sg::ClipNode>();
    clip_->setClipRectangle(clippingRegionInNodeCoordinates());
    addChild(clip_);
    buildBackgroundAndBars();
    buildMetersAndIcons();
    buildMixerBars();
    buildLines();
    buildViewLayers();
    buildMessageBox();
    buildLists();
    fixPartInfoLabel();
}

sg::Rect QBScreen::clippingRegionInNodeCoordinates() const {
    return {-w_ / 2.0, -h_ / 2.0, w_, h_};
}

void QBScreen::buildBackgroundAndBars() {
    app::tavRect(clip_.get(), app::rgbColor(15, 15, 15), {0, 0}, {0.5, 0.5}, {w_, h_});
    bar1_ = app::tavRect(clip_.get(), barcolor_, {0, h_ / 2.0}, {0.5, 1}, {w_, kBarHeight});
    bar2_ = app::tavRect(clip_.get(), barcolor_, {0, -h_ / 2.0}, {0.5, 0}, {w_, kBarHeight});
    bar1_->setZPosition(100);
    bar2_->setZPosition(100);
}

void QBScreen::buildLines() {
    auto line = [&](const char* text, double size, sg::Node* parent, sg::Point position, sg::Point anchor) {
        auto label = app::tavLabel(text, tableFont_, size, parent, position);
        label->setAnchorPoint(anchor);
        label->setColor(textcolor_);
        return label;
    };
    partlabel_ = line("Part", 14, bar2_.get(), {5, -2}, {0, 0});
    partlabel_->setColor(sg::Color::white());
    partMute_ = app::tavSprite(bar2_.get(), "sound0.png", {w_ - 9, 8.5}, {0.5, 0.5});
    partMute_->setScale(1.3);
    partinfolabel_ = line("", 12, clip_.get(), {-w_ / 2.0 + 5, -h_ / 2.0 + 36}, {0, 0});
    mfxlabel_ = line("MFX:", 12, clip_.get(), {-w_ / 2.0 + 5, -h_ / 2.0 + 19}, {0, 0});
    mfxlabel_->setColor(sg::Color::white());
    patternlabel_ = line("Pattern", 20, clip_.get(), {-w_ / 2.0 + 5, 0.3 * h_}, {0, 0.5});
    songlabel_ = line("", 16, clip_.get(), {-w_ / 2.0 + 5, 0.2 * h_}, {0, 0.5});
    songlabel_->setAlpha(0.6);
    toptitle_ = line("", 14, clip_.get(), {0, h_ / 2.0}, {0.5, 1});
    toptitle_->setColor(sg::Color::white());
    toptitle_->setZPosition(1000);
}

void QBScreen::buildMessageBox() {
    // Opaque: rows of a list under the box would show through its text.
    msgNode_ = app::tavRect(clip_.get(), app::rgbaColor(30, 30, 30, 255), {0, 0.13 * h_}, {0.5, 0.5},
                            {0.8 * w_, 0.2 * h_});
    msgNode_->setZPosition(1000);
    msgNode_->setHidden(true);
    // A thin white frame sets the box off from the lists under it.
    auto border = std::make_shared<sg::Shape>(sg::Path::rect({0, 0, 0.8 * w_, 0.2 * h_}));
    border->setFillColor(sg::Color::clear());
    border->setStrokeColor(sg::Color::white());
    border->setLineWidth(0.5);
    msgNode_->addChild(border);
    msgLabel_ = app::tavLabel("Message", tableFont_, 16, msgNode_.get(), {0.4 * w_, 0.1 * h_ - 0.5});
    msgLabel_->setColor(sg::Color::white());
}

std::shared_ptr<TAVTable> QBScreen::makeList(double width, double height, sg::Point position) {
    auto table = std::make_shared<TAVTable>(width, height);
    table->turbo = true;
    table->style3D = false;
    table->dragXEnabled = false;
    table->setScissorsEnabled(true);
    table->setGradientColors(app::rgbColor(20, 20, 20), app::rgbColor(20, 20, 20));
    table->selectedTextColor = sg::Color::black();
    table->textColor = textcolor_;
    table->fontName = tableFont_;
    table->setSelectionColor(textcolor_);
    table->centerShift = 2;
    table->setPosition(position);
    table->setZPosition(1);
    table->setHidden(true);
    table->enabled = false;
    clip_->addChild(table);
    return table;
}

void QBScreen::buildLists() {
    folderTable_ = makeList(w_ / 2.0, h_ - 1, {-w_ / 4.0, 0});
    folderTable_->setTextWidth(0.27 * 0.83 * w_);
    folderTable_->setLeftMargin(4);
    folderTable_->selectHandler = [this](int row) { selectFolder(row); };

    itemTable_ = makeList(0.73 * w_, h_ - 1, {w_ / 2.0 - 0.365 * w_, 0});
    itemTable_->setTextWidth(0.68 * w_);
    itemTable_->setLeftMargin(6);
    itemTable_->selectHandler = [this](int row) { selectItem(row); };
    // A dark rule between the folder and item columns.
    auto divider = app::adopt(std::make_shared<sg::DrawNode>());
    const double edge = -0.365 * w_, half = (h_ - 1) / 2.0;
    divider->drawSegment({edge, -half}, {edge, half}, 0.75, app::rgbColor(10, 10, 10));
    divider->setZPosition(10);
    itemTable_->addChild(divider);
    itemTable_->twiceSelectHandler = [this](int) {
        if (selectionMode_ == kMenuMode || selectionMode_ == kPartWaveMode) {
            enterButton();
        } else if (selectionMode_ == kPatternMode && !songEditorOpen_) {
            // A double tap on a pattern plays it and leaves the browser; the
            // song editor stays on its rows.
            enterSelectionMode(kMainDisplay);
            notifyPanel(PanelEffect::EnterSelectionMode, kMainDisplay);
        }
    };

    singleTable_ = makeList(w_, h_ - 18, {0, -8.5});
    singleTable_->centered = false;
    singleTable_->centerShift = 10.5;
    singleTable_->setTextWidth(0.95 * w_);
    singleTable_->setLeftMargin(6);
    singleTable_->setSelectionColor(sg::Color::white());
    singleTable_->selectHandler = [this](int row) { selectItem(row); };
    singleTable_->twiceSelectHandler = [this](int) {
        if (selectionMode_ == kPartWaveMode) enterButton();
    };
    wireRowActions();
}

}  // namespace tonvaro
