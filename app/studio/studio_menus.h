// The studio's menu bar as one table: each row a menu, a separator or an action with its name,
// words, keys, what it runs and what it needs to be enabled. The window's table is in
// studio_menus.cpp (StudioWindow::buildMenus); this builds the bar from it and enables each action
// by what it needs, so that no action is told apart by its name.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace voxtrope::studio {

// The menus, in the bar or within another.
enum class MenuId : uint8_t { Bar, File, Recent, Export, Edit, View, Play, Help };
inline constexpr size_t kMenuCount = static_cast<size_t>(MenuId::Help) + 1;

// What an action needs to be enabled.
enum class ActionNeed : uint8_t {
    Nothing,        // always enabled
    Own,            // enabled by what made it (Undo and Redo follow their stack)
    Text,           // a text is shown: it can be saved and exported
    NoteText,       // a text with notes (not speech mode's waveforms): MIDI
    Editable,       // the notes take edits
    Selection,      // … and one note at least is selected
    OneSelected,    // … and exactly one
    SomeSelected,   // … and two at least
    Song,           // a song of several takes is held: its stems
};

// What the window holds, as the actions' needs read it.
struct ActionState {
    bool text = false;        // a text is shown
    bool speechText = false;  // it is speech mode's
    bool editable = false;    // the roll takes edits
    size_t selected = 0;      // notes selected
    bool song = false;        // a song of several takes is held
};

bool ActionEnabled(ActionNeed need, const ActionState& state);

// One row of the table. A row that opens a menu puts it in `in`; a row with neither words nor an
// action made elsewhere is a separator.
struct MenuRow {
    MenuId in = MenuId::Bar;
    MenuId opens = MenuId::Bar;      // a menu row: the menu it opens (Bar: the row is no menu)
    const char* name = nullptr;      // the object name, by which tests and settings find it
    QString label{};                 // through tr()
    QList<QKeySequence> keys{};
    Qt::ShortcutContext context = Qt::WindowShortcut;
    bool checkable = false;          // runs on every toggle, by the user or the program
    bool tips = false;               // a menu row: its actions' tool tips are shown
    ActionNeed need = ActionNeed::Nothing;
    std::function<void()> run{};
    QAction* made = nullptr;         // an action made elsewhere (Undo, Redo), placed as it is
    QAction** into = nullptr;        // where the window keeps the action, if it does
};

// The bar built from a table, and its actions' needs.
class StudioMenus {
public:
    // Builds the rows in order into `bar`; the actions' parent is their menu, `context` the object
    // their runs belong to (they stop with it).
    void build(QMenuBar& bar, QObject& context, std::span<const MenuRow> rows);

    QMenu* menu(MenuId id) const { return menus_[static_cast<size_t>(id)]; }
    // Enables every action whose need is not its own as `state` allows.
    void enable(const ActionState& state) const;

private:
    QMenu* menus_[kMenuCount] = {};
    std::vector<std::pair<QAction*, ActionNeed>> actions_;
};

}  // namespace voxtrope::studio
