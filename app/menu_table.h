#pragma once

#include <QKeySequence>
#include <functional>
#include <vector>

class QMenuBar;
class QWidget;

namespace quillmark {

// One row of a menu table: an item, a separator (caption "-") or a submenu. The name becomes the
// item's objectName, by which tests and the window find it; an item without a command is shown
// disabled.
struct MenuItem {
    const char *name;
    const char *caption;
    QKeySequence shortcut = {};
    std::function<void()> command = {};
    std::vector<MenuItem> submenu = {};
    QKeySequence alternate = {}; // a second shortcut
};

// A submenu row.
MenuItem submenu(const char *name, const char *caption, std::vector<MenuItem> items);

// Builds the menus of `items` into `bar`; the commands run in `window`'s thread and end with it.
void buildMenuBar(QWidget *window, QMenuBar *bar, const std::vector<MenuItem> &items);

} // namespace quillmark
