// Note mode's notes as the studio window edits them, and the one undo command every edit is: the
// notes and the selection before and after it. The notes change only through commands, so that
// undo, redo and saving see one history.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoCommand>

#include "note_edits.h"

class NoteEditCommand;

class NoteDocument : public QObject {
    Q_OBJECT

public:
    explicit NoteDocument(QObject* parent) : QObject(parent) {}

    const voxtrope::studio::Notes& notes() const { return notes_; }
    // The selected notes, ascending indices. Selecting is no edit: it is not undone.
    const voxtrope::studio::Selection& selection() const { return selection_; }
    void select(voxtrope::studio::Selection selection);

    // New notes from a conversion: the history starts again (the caller clears its undo stack).
    void reset(voxtrope::studio::Notes notes);

signals:
    void notesChanged();      // by a command, or by reset()
    void selectionChanged();

private:
    friend class NoteEditCommand;
    void apply(const voxtrope::studio::Notes& notes, const voxtrope::studio::Selection& selection);

    voxtrope::studio::Notes notes_;
    voxtrope::studio::Selection selection_;
};

// One edit: redo puts `after` in place, undo `before`; each is a step of its own on the stack.
class NoteEditCommand : public QUndoCommand {
public:
    enum Kind { Transpose = 1, Resize, Split, Merge, Delete };

    NoteEditCommand(NoteDocument& document, Kind kind, const QString& name, voxtrope::studio::Notes after,
                    voxtrope::studio::Selection selectionAfter);

    void redo() override;
    void undo() override;
    Kind kind() const { return kind_; }

private:
    NoteDocument& document_;
    Kind kind_;
    voxtrope::studio::Notes before_, after_;
    voxtrope::studio::Selection selectionBefore_, selectionAfter_;
};
