/*
 * Builds undo and redo actions that mirror a QUndoStack. Each action takes its label and enabled
 * state from the stack when it is made, then follows the stack's signals, and its own triggered
 * signal drives the stack in return. The action belongs to the given parent, and the connections
 * end when either side is destroyed.
 */
#include "undo_actions.h"

#include <QAction>
#include <QUndoStack>

QString UndoActions::undoText(const QString& command) {
    return command.isEmpty() ? tr("&Undo") : tr("&Undo %1", "the edit taken back").arg(command);
}

QString UndoActions::redoText(const QString& command) {
    return command.isEmpty() ? tr("&Redo") : tr("&Redo %1", "the edit done again").arg(command);
}

QAction* UndoActions::makeUndo(QUndoStack& stack, QObject* parent) {
    auto* action = new QAction(undoText(stack.undoText()), parent);
    // The signals connected below report only later changes, so the present state is set by hand.
    action->setEnabled(stack.canUndo());
    QObject::connect(action, &QAction::triggered, &stack, &QUndoStack::undo);
    QObject::connect(&stack, &QUndoStack::canUndoChanged, action, &QAction::setEnabled);
    QObject::connect(&stack, &QUndoStack::undoTextChanged, action,
                     [action](const QString& command) { action->setText(undoText(command)); });
    return action;
}

QAction* UndoActions::makeRedo(QUndoStack& stack, QObject* parent) {
    auto* action = new QAction(redoText(stack.redoText()), parent);
    action->setEnabled(stack.canRedo());
    QObject::connect(action, &QAction::triggered, &stack, &QUndoStack::redo);
    QObject::connect(&stack, &QUndoStack::canRedoChanged, action, &QAction::setEnabled);
    QObject::connect(&stack, &QUndoStack::redoTextChanged, action,
                     [action](const QString& command) { action->setText(redoText(command)); });
    return action;
}
