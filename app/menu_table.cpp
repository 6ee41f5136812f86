/*
 * Walks a tree of MenuItem rows and makes the matching QMenu and QAction objects, depth first and
 * in table order, naming each one so that it can be found later.
 */
#include "app/menu_table.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace quillmark {
namespace {

// A template because QMenuBar and QMenu share no base class that offers addMenu and addSeparator;
// only the outermost call is given the bar.
template <typename Menu>
void fillMenu(QWidget *window, Menu *menu, const std::vector<MenuItem> &items)
{
    for (const MenuItem &item : items) {
        const QString name = QLatin1String(item.name);
        // A non-empty submenu decides the row's kind: its own shortcut and command are then
        // ignored.
        if (!item.submenu.empty()) {
            QMenu *sub = menu->addMenu(QString::fromLatin1(item.caption));
            sub->setObjectName(name);
            sub->menuAction()->setObjectName(name);
            fillMenu(window, sub, item.submenu);
            continue;
        }
        const bool separator = qstrcmp(item.caption, "-") == 0;
        QAction *a =
            separator ? menu->addSeparator() : menu->addAction(QString::fromLatin1(item.caption));
        a->setObjectName(name);
        if (item.alternate.isEmpty())
            a->setShortcut(item.shortcut);
        else
            a->setShortcuts({item.shortcut, item.alternate});
        a->setEnabled(separator || item.command);
        if (item.command)
            QObject::connect(a, &QAction::triggered, window, item.command);
    }
}

} // namespace

MenuItem submenu(const char *name, const char *caption, std::vector<MenuItem> items)
{
    MenuItem item{name, caption};
    item.submenu = std::move(items);
    return item;
}

void buildMenuBar(QWidget *window, QMenuBar *bar, const std::vector<MenuItem> &items)
{
    fillMenu(window, bar, items);
}

} // namespace quillmark
