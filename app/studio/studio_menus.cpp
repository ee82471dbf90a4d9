/*
 * Builds the menu bar from a table of rows and enables its actions by what the window holds.
 * StudioWindow::buildMenus writes the table and StudioMenus::build turns it into menus and
 * connected actions, remembering those whose need depends on the state. Later, enable puts each
 * remembered need to ActionEnabled. Rows are taken in order, so the row that opens a menu must
 * come before the rows placed in it.
 */
#include "studio_menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "studio_help.h"
#include "studio_window.h"
#include "note_roll_view.h"
#include "recent_files.h"
#include "undo_actions.h"

namespace voxtrope::studio {

// Reads one need against the state. The selection needs ask for `editable` too, so notes still
// selected in a roll that takes no edits enable nothing. With editable true and two notes
// selected, Selection and SomeSelected hold and OneSelected does not; with one note, Selection and
// OneSelected hold.
bool ActionEnabled(ActionNeed need, const ActionState& state) {
    switch (need) {
        case ActionNeed::Nothing:
        // Own is not asked through enable(), since build leaves such actions out of actions_.
        case ActionNeed::Own: return true;
        case ActionNeed::Text: return state.text;
        // Speech mode's text can still be saved and exported in other ways; this need is what
        // holds back the MIDI export.
        case ActionNeed::NoteText: return state.text && !state.speechText;
        case ActionNeed::Editable: return state.editable;
        case ActionNeed::Selection: return state.editable && state.selected > 0;
        case ActionNeed::OneSelected: return state.editable && state.selected == 1;
        case ActionNeed::SomeSelected: return state.editable && state.selected > 1;
        case ActionNeed::Song: return state.text && state.song;
    }
    // Reached only by a value that is no enumerator. The switch has no default, so a compiler can
    // warn when a new need is not handled.
    return false;
}

// Tests each row for a menu first, then for a separator, and takes what is left as an action. The
// rows need to live only during the call, because labels, keys and functions are copied into what
// is made from them; the pointers in `into` are written before it returns.
void StudioMenus::build(QMenuBar& bar, QObject& context, std::span<const MenuRow> rows) {
    for (const MenuRow& row : rows) {
        // Null for a row of the bar itself, since no row can open Bar, and also for a menu that no
        // earlier row has opened.
        QMenu* in = menu(row.in);
        if (row.opens != MenuId::Bar) {
            QMenu* opened = in != nullptr ? in->addMenu(row.label) : bar.addMenu(row.label);
            if (row.name != nullptr) opened->setObjectName(QString::fromLatin1(row.name));
            opened->setToolTipsVisible(row.tips);
            // Kept under its id, so that later rows can name this menu in `in` and the window can
            // fetch it with menu().
            menus_[static_cast<size_t>(row.opens)] = opened;
            continue;
        }
        QAction* action = row.made;
        // The ready-made action is tested before the label: the Undo and Redo rows have no label
        // either and would otherwise turn into separators.
        if (action == nullptr && row.label.isEmpty()) {
            // From here on `in` is used without a null test, so a separator or an action must name
            // a menu that is already open, not Bar.
            in->addSeparator();
            continue;
        }
        if (action == nullptr) {
            action = new QAction(row.label, in);
            action->setCheckable(row.checkable);
            if (row.run) {
                if (row.checkable) {
                    // toggled comes with each change of the check mark, setChecked included, while
                    // triggered comes when the action is activated. The function is told nothing
                    // of the new state and has to look it up itself, as the loop row can through
                    // loopAction_. It is copied into the connection because the row is gone by the
                    // time it runs.
                    QObject::connect(action, &QAction::toggled, &context, [run = row.run] { run(); });
                } else {
                    QObject::connect(action, &QAction::triggered, &context, [run = row.run] { run(); });
                }
            }
        }
        // Made here or elsewhere, the action is treated alike from this point. A ready-made one
        // has taken neither `checkable` nor `run` from its row.
        in->addAction(action);
        if (row.name != nullptr) action->setObjectName(QString::fromLatin1(row.name));
        // A standard key the platform has no keys for gives none, not an empty one.
        QList<QKeySequence> keys = row.keys;
        keys.removeIf([](const QKeySequence& sequence) { return sequence.isEmpty(); });
        // With no keys left the call is skipped, so a ready-made action keeps the shortcuts it
        // came with, if any.
        if (!keys.isEmpty()) action->setShortcuts(keys);
        action->setShortcutContext(row.context);
        // The pointer written to must outlive the table, as the window's midiAction_ and
        // loopAction_ do.
        if (row.into != nullptr) *row.into = action;
        // Leaving these two needs out means enable() does not touch their actions: a plain action
        // stays enabled as it was made, and Undo and Redo keep following their stack.
        if (row.need != ActionNeed::Nothing && row.need != ActionNeed::Own) actions_.emplace_back(action, row.need);
    }
}

void StudioMenus::enable(const ActionState& state) const {
    // Sets every remembered action afresh from `state` alone. Nothing is kept between calls, so it
    // has to be called again whenever the text, the selection or the song changes.
    for (const auto& [action, need] : actions_) action->setEnabled(ActionEnabled(need, state));
}

}  // namespace voxtrope::studio

using voxtrope::studio::ActionNeed;
using voxtrope::studio::ExportFormat;
using voxtrope::studio::Listening;
using voxtrope::studio::MenuId;
using voxtrope::studio::MenuRow;

// The window's menu bar, row by row as it is shown.
void StudioWindow::buildMenus() {
    using K = QKeySequence;
    // Returns a function for a row to run later, with the format bound by value, because the outer
    // call has long returned when the action fires. exportTo(ExportFormat::Wav) by itself opens
    // nothing.
    const auto exportTo = [this](ExportFormat format) { return [this, format] { chooseExport(format); }; };
    // Bound in the same way; positive counts go up, so the rows below pass 1 and -1 for a semitone
    // and 12 and -12 for an octave.
    const auto transpose = [this](int semitones) { return [this, semitones] { roll_->transposeBy(semitones); }; };
    // The rows' order is the order on the screen. Designated initialisers must follow the order of
    // MenuRow's fields, and a field left out keeps its default, so a row with only `in` is a
    // separator. roll_ is read when an action runs, but undo_ is dereferenced while this table is
    // being made and so must exist before buildMenus is called.
    const MenuRow rows[] = {
        {.opens = MenuId::File, .label = tr("&File")},
        {.in = MenuId::File, .name = "actionOpen", .label = tr("&Open…"), .keys = {K::Open}, .run = [this] { chooseOpen(); }},
        {.in = MenuId::File, .opens = MenuId::Recent, .name = "menuRecent", .label = tr("Open &Recent")},
        {.in = MenuId::File},
        {.in = MenuId::File, .name = "actionSave", .label = tr("&Save"), .keys = {K::Save}, .need = ActionNeed::Text,
         .run = [this] { save(); }},
        {.in = MenuId::File, .name = "actionSaveAs", .label = tr("Save &As…"), .keys = {K::SaveAs},
         .need = ActionNeed::Text, .run = [this] { chooseSaveAs(); }},
        {.in = MenuId::File, .name = "actionSaveProject", .label = tr("Save as &Project…"),
         .keys = {K(Qt::CTRL | Qt::ALT | Qt::Key_S)}, .need = ActionNeed::Text, .run = [this] { chooseSaveProjectAs(); }},
        {.in = MenuId::File, .name = "actionAddTake", .label = tr("Add &Take to the Song…"),
         .keys = {K(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}, .need = ActionNeed::Text, .run = [this] { chooseAddTake(); }},
        {.in = MenuId::File, .opens = MenuId::Export, .label = tr("&Export"), .tips = true},
        {.in = MenuId::Export, .name = "actionExportText", .label = tr("MML &text…"), .need = ActionNeed::Text,
         .run = exportTo(ExportFormat::Text)},
        {.in = MenuId::Export, .name = "actionExportWav", .label = tr("&WAV (the chip's sound)…"),
         .need = ActionNeed::Text, .run = exportTo(ExportFormat::Wav)},
        {.in = MenuId::Export, .name = "actionExportVgm", .label = tr("&VGM (register writes)…"),
         .need = ActionNeed::Text, .run = exportTo(ExportFormat::Vgm)},
        // A waveform every frame makes no notes a MIDI file could hold.
        {.in = MenuId::Export, .name = "actionExportMidi", .label = tr("&MIDI file…"), .need = ActionNeed::NoteText,
         .run = exportTo(ExportFormat::Midi), .into = &midiAction_},
        {.in = MenuId::Export, .name = "actionExportStems", .label = tr("WAV st&ems (one a take)…"),
         .need = ActionNeed::Song, .run = [this] { chooseExportStems(); }},
        {.in = MenuId::Export, .name = "actionExportSvg", .label = tr("Piano roll as &SVG…"),
         .need = ActionNeed::Text, .run = exportTo(ExportFormat::Svg)},
        {.in = MenuId::Export, .name = "actionExportPng", .label = tr("Piano roll as &PNG…"),
         .need = ActionNeed::Text, .run = exportTo(ExportFormat::Png)},
        {.in = MenuId::File},
        {.in = MenuId::File, .name = "actionConverter", .label = tr("Converter &Dialog…"), .run = [this] { openConverter(); }},
        {.in = MenuId::File},
        {.in = MenuId::File, .name = "actionQuit", .label = tr("&Quit"), .keys = {K::Quit}, .run = [this] { close(); }},

        // The edits' keys stay the roll's when the settings' fields have the focus.
        {.opens = MenuId::Edit, .label = tr("&Edit")},
        {.in = MenuId::Edit, .name = "actionUndo", .keys = {K::Undo}, .need = ActionNeed::Own,
         .made = UndoActions::makeUndo(*undo_, this)},
        {.in = MenuId::Edit, .name = "actionRedo", .keys = {K::Redo}, .need = ActionNeed::Own,
         .made = UndoActions::makeRedo(*undo_, this)},
        {.in = MenuId::Edit},
        {.in = MenuId::Edit, .name = "actionSelectAll", .label = tr("Select &All"), .keys = {K::SelectAll},
         .need = ActionNeed::Editable, .run = [this] { roll_->selectAll(); }},
        {.in = MenuId::Edit, .name = "actionDelete", .label = tr("&Delete (to a Rest)"), .keys = {K::Delete},
         .need = ActionNeed::Selection, .run = [this] { roll_->deleteSelected(); }},
        {.in = MenuId::Edit, .name = "actionSplit", .label = tr("&Split Note"), .keys = {K(Qt::CTRL | Qt::Key_K)},
         .need = ActionNeed::OneSelected, .run = [this] { roll_->splitSelected(); }},
        {.in = MenuId::Edit, .name = "actionMerge", .label = tr("&Merge Notes"), .keys = {K(Qt::CTRL | Qt::Key_J)},
         .need = ActionNeed::SomeSelected, .run = [this] { roll_->mergeSelected(); }},
        {.in = MenuId::Edit, .name = "actionSemitoneUp", .label = tr("Transpose Up a Semitone"),
         .keys = {K(Qt::CTRL | Qt::Key_Up)}, .need = ActionNeed::Editable, .run = transpose(1)},
        {.in = MenuId::Edit, .name = "actionSemitoneDown", .label = tr("Transpose Down a Semitone"),
         .keys = {K(Qt::CTRL | Qt::Key_Down)}, .need = ActionNeed::Editable, .run = transpose(-1)},
        {.in = MenuId::Edit, .name = "actionOctaveUp", .label = tr("Transpose Up an Octave"),
         .keys = {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)}, .need = ActionNeed::Editable, .run = transpose(12)},
        {.in = MenuId::Edit, .name = "actionOctaveDown", .label = tr("Transpose Down an Octave"),
         .keys = {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)}, .need = ActionNeed::Editable, .run = transpose(-12)},

        {.opens = MenuId::View, .label = tr("&View")},
        {.in = MenuId::View, .name = "actionZoomFit", .label = tr("Zoom to &Fit"), .keys = {K(Qt::CTRL | Qt::Key_0)},
         .run = [this] { roll_->zoomToFit(); }},
        {.in = MenuId::View, .name = "actionZoomIn", .label = tr("Zoom &In"), .keys = PianoRollView::zoomInKeys(),
         .run = [this] { roll_->zoomIn(); }},
        {.in = MenuId::View, .name = "actionZoomOut", .label = tr("Zoom &Out"), .keys = {K::ZoomOut},
         .run = [this] { roll_->zoomOut(); }},
        {.in = MenuId::View, .name = "actionRowsIn", .label = tr("&Taller Rows"), .keys = PianoRollView::rowsInKeys(),
         .run = [this] { roll_->zoomRowsIn(); }},
        {.in = MenuId::View, .name = "actionRowsOut", .label = tr("&Shorter Rows"), .keys = PianoRollView::rowsOutKeys(),
         .run = [this] { roll_->zoomRowsOut(); }},

        {.opens = MenuId::Play, .label = tr("&Play")},
        {.in = MenuId::Play, .name = "actionPlay", .label = tr("&Play / Stop"), .keys = {K(Qt::Key_Space)},
         .run = [this] { playOrStop(); }},
        {.in = MenuId::Play, .name = "actionLoop", .label = tr("&Loop the Selection"), .keys = {K(Qt::CTRL | Qt::Key_L)},
         .checkable = true, .run = [this] { followPlayback(); }, .into = &loopAction_},
        {.in = MenuId::Play, .name = "actionAB", .label = tr("&A/B: Chip or Recording"), .keys = {K(Qt::Key_B)},
         .run = [this] { setListening(listening() == Listening::Chip ? Listening::Original : Listening::Chip); }},

        {.opens = MenuId::Help, .label = tr("&Help")},
        {.in = MenuId::Help, .name = "actionManual", .label = tr("&Manual"), .keys = {K::HelpContents},
         .run = [this] { StudioHelp::showManual(this); }},
        {.in = MenuId::Help, .name = "actionAbout", .label = tr("&About Voxtrope Studio"),
         .run = [this] { StudioHelp::showAbout(this); }},
        {.in = MenuId::Help, .name = "actionAboutQt", .label = tr("About &Qt"), .run = [] { QApplication::aboutQt(); }},
    };
    // The window is the context of the connections, so they end when it is destroyed. midiAction_
    // and loopAction_ are set from here on.
    menus_.build(*menuBar(), *this, rows);
    // Must follow the build: menu(MenuId::Recent) is null until the row that opens it has been
    // handled, and it is dereferenced here.
    recent_ = new RecentFiles(*menus_.menu(MenuId::Recent), [this](const std::string& path) { openNative(path); }, this);
}
