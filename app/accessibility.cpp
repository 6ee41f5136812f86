#include "app/accessibility.h"

#include "app/plan_view.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace quillmark::accessibility {
namespace {

PlanView *formOf(const QObject *control)
{
    return control ? qobject_cast<PlanView *>(control->parent()) : nullptr;
}

// An interface whose children are the widgets `listed` names, not every child widget.
class ListedChildren : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(listed().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = listed();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(listed().indexOf(qobject_cast<QWidget *>(child->object())));
    }

protected:
    virtual QList<QWidget *> listed() const = 0;
};

// The form: only the controls a player sees. The record boxes are hidden, the game-directory
// label lies below the form's edge, the boxes of the lists not on show wait beside it, and an
// empty help line says nothing.
class FormAccessible : public ListedChildren {
public:
    explicit FormAccessible(QWidget *form)
        : ListedChildren(form, QAccessible::Client)
    {
    }

protected:
    QList<QWidget *> listed() const override
    {
        QList<QWidget *> out;
        const QWidget *form = widget();
        for (QObject *o : form->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(form) ||
                !form->rect().intersects(w->geometry()))
                continue;
            if (const auto *l = qobject_cast<QLabel *>(w);
                l && l->text().isEmpty() && l->pixmap().isNull())
                continue;
            out << w;
        }
        return out;
    }
};

// The form's labels. An interface is made for a label as soon as it exists, before its name is
// set, so what it is (the research picture, a spell box, a row of one, a plain label) is decided
// each time a screen reader asks.
class FormLabelAccessible : public ListedChildren {
public:
    explicit FormLabelAccessible(QWidget *label)
        : ListedChildren(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        switch (kind()) {
        case Kind::Research:
            return QAccessible::Button;
        case Kind::Box:
            return QAccessible::List;
        case Kind::Row:
            return QAccessible::ListItem;
        case Kind::Plain:
            break;
        }
        return QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        const Kind k = kind();
        if (k == Kind::Research && t == QAccessible::Name)
            return u"Research list"_s;
        // Its description is the news of the last step while it has it.
        if (k == Kind::Research && t == QAccessible::Description &&
            widget()->accessibleDescription().isEmpty())
            return u"Spends the next level on the selected spell list"_s;
        if ((k == Kind::Box || k == Kind::Row) && t == QAccessible::Name)
            if (const PlanView *view = form())
                return view->spokenName(widget());
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text().trimmed(); // "  Fire Law"
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (kind() == Kind::Research)
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &action) override
    {
        if (kind() == Kind::Research && action == pressAction()) {
            if (PlanView *view = form())
                emit view->researchClicked();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (kind() == Kind::Research && action == pressAction())
            return {u"Space"_s};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

protected:
    // A spell box holds its rows that hold a spell; the level beside each name is part of the
    // row's name, not a row of its own.
    QList<QWidget *> listed() const override
    {
        QList<QWidget *> out;
        if (kind() != Kind::Box)
            return out;
        for (QObject *o : widget()->children()) {
            auto *l = qobject_cast<QLabel *>(o);
            if (l && l->objectName().contains("Spell1("_L1) && l->isVisibleTo(widget()) &&
                !l->text().isEmpty())
                out << l;
        }
        return out;
    }

private:
    enum class Kind { Plain, Research, Box, Row };

    PlanView *form() const
    {
        PlanView *view = formOf(widget());
        return view ? view : formOf(widget()->parent());
    }
    Kind kind() const
    {
        const QString name = widget()->objectName();
        if (name == "Research"_L1)
            return Kind::Research;
        if (name.startsWith("SpellBox"_L1))
            return Kind::Box;
        if (name.startsWith("SB"_L1) && name.contains("Spell1("_L1))
            return Kind::Row;
        return Kind::Plain;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (className == "quillmark::PlanView"_L1)
        return new FormAccessible(w);
    // A plain widget as a window of its own (the steps window) is a window, not a "filler".
    if (className == "QWidget"_L1 && w->windowType() == Qt::Window)
        return new QAccessibleWidget(w, QAccessible::Window);
    if (className == "QLabel"_L1 && (formOf(w) || formOf(w->parent())))
        return new FormLabelAccessible(w);
    return nullptr;
}

} // namespace

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void announce(QWidget *about, const QString &news)
{
    static QPointer<QWidget> told;
    if (told && told != about)
        told->setAccessibleDescription(QString());
    if (about)
        about->setAccessibleDescription(news);
    told = about;
}

} // namespace quillmark::accessibility
