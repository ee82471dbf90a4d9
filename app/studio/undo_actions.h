// The Edit menu's Undo and Redo, named after the edit they take back or do again in the order the
// language puts it, with the menu letter where its menus put it: "&Undo Transpose by a semitone"
// in English, "半音移調を元に戻す(&U)" in Japanese (at the end, as Qt's own Japanese menus have it).
#pragma once

#include <QCoreApplication>
#include <QString>

class QAction;
class QObject;
class QUndoStack;

class UndoActions {
    Q_DECLARE_TR_FUNCTIONS(UndoActions)

public:
    // The labels for an edit named `command`; with no name, the bare word.
    static QString undoText(const QString& command);
    static QString redoText(const QString& command);

    // Actions that follow `stack`: enabled when there is something to undo or redo, labelled so.
    static QAction* makeUndo(QUndoStack& stack, QObject* parent);
    static QAction* makeRedo(QUndoStack& stack, QObject* parent);
};
