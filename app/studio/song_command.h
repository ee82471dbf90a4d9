// One change of a song's takes on the studio's undo stack: the song before and after it (its
// takes, their placement, and the take being edited), set again whole on undo and redo, so that
// adding, removing, duplicating, reordering, renaming, muting and moving takes are undone as the
// note edits are.
#pragma once

#include <QUndoCommand>
#include <functional>

#include "studio_project.h"

class SongCommand : public QUndoCommand {
public:
    // `set` shows a song with a take selected; it is called with `after` now and on each redo, with
    // `before` on each undo.
    using Set = std::function<void(const voxtrope::studio::Song& song, size_t selected)>;
    SongCommand(const QString& name, voxtrope::studio::Song before, size_t selectedBefore, voxtrope::studio::Song after,
                size_t selectedAfter, Set set)
        : QUndoCommand(name),
          before_(std::move(before)),
          after_(std::move(after)),
          selectedBefore_(selectedBefore),
          selectedAfter_(selectedAfter),
          set_(std::move(set)) {}

    void undo() override { set_(before_, selectedBefore_); }
    void redo() override { set_(after_, selectedAfter_); }

private:
    voxtrope::studio::Song before_, after_;
    size_t selectedBefore_, selectedAfter_;
    Set set_;
};
