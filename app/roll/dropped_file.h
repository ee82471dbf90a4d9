// What a drop onto a window opens: the local path of a drag that holds exactly one file (not a
// folder). The converter dialog and the studio window take the same drops.
#pragma once

#include <QString>

class QMimeData;

// The file's local path, or an empty text for any other drag.
QString DroppedFile(const QMimeData* data);
