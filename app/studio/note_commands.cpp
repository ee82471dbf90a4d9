/*
 * Keeps the notes and their selection together and replaces both at once, for a new conversion or
 * a command's undo and redo; both are in place before either signal goes out.
 */
#include "note_commands.h"

#include <utility>

using voxtrope::studio::Notes;
using voxtrope::studio::Selection;

void NoteDocument::select(Selection selection) {
    if (selection == selection_) return;
    selection_ = std::move(selection);
    emit selectionChanged();
}

void NoteDocument::reset(Notes notes) {
    notes_ = std::move(notes);
    selection_.clear();
    emit selectionChanged();
    emit notesChanged();
}

void NoteDocument::apply(const Notes& notes, const Selection& selection) {
    notes_ = notes;
    selection_ = selection;
    emit selectionChanged();
    emit notesChanged();
}

NoteEditCommand::NoteEditCommand(NoteDocument& document, Kind kind, const QString& name, Notes after,
                                 Selection selectionAfter)
    : QUndoCommand(name),
      document_(document),
      kind_(kind),
      before_(document.notes()),
      after_(std::move(after)),
      selectionBefore_(document.selection()),
      selectionAfter_(std::move(selectionAfter)) {}

// QUndoStack::push() calls this too, so pushing the command is what makes the edit; build it from
// the document's state right before.
void NoteEditCommand::redo() { document_.apply(after_, selectionAfter_); }

void NoteEditCommand::undo() { document_.apply(before_, selectionBefore_); }
