#pragma once

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/plan_view.h"
#include "game_settings.h"
#include "platform.h"
#include "qt_printers.h"
#include "support/recording_sound_player.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A fresh window for every test, with a settings file of its own (none unless the test writes an
// engagego.ini; see game_settings.h) and a program folder of its own (where plans are saved), with
// every message box answered by the dialogs' test seam.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder inside a folder of the test's own, so that even the folder above the
        // program's changes only when the program writes there.
        ASSERT_TRUE(programRoot.isValid());
        ASSERT_TRUE(QDir(programRoot.path()).mkdir(QStringLiteral("program")));
    }
    void TearDown() override { window.reset(); }

    quillmark::MainWindow &open()
    {
        // The window before goes first, as a program that ended does (it frees what it held).
        window.reset();
        window = std::make_unique<quillmark::MainWindow>(
            quillmark::WindowSettings{programDir(), &sound, &store, dataFolder});
        window->show();
        return *window;
    }
    QString programDir() const { return programRoot.filePath(QStringLiteral("program")); }
    void writeIni(const QByteArray &content) { settings.write(content); }

    template <typename T = QWidget> T *get(const QString &name) const
    {
        QObject *made = madeWhenNeeded(name);
        T *w = made ? qobject_cast<T *>(made) : window->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The form's controls that are made when first needed (the rows of the spell boxes, the
    // research record), through the form's own accessors; nullptr for other names.
    QObject *madeWhenNeeded(const QString &name) const
    {
        auto *view = qobject_cast<quillmark::PlanView *>(window->centralWidget());
        if (!view)
            return nullptr;
        static const QRegularExpression row(QStringLiteral(R"(^SB(\d)(Spell|Req)1\((\d+)\)$)"));
        static const QRegularExpression got(QStringLiteral(R"(^Spellgot(\d)$)"));
        if (const QRegularExpressionMatch m = row.match(name); m.hasMatch()) {
            const int box = m.captured(1).toInt(), r = m.captured(3).toInt();
            return m.captured(2) == QLatin1String("Spell") ? view->spellRow(box, r)
                                                           : view->reqRow(box, r);
        }
        if (const QRegularExpressionMatch m = got.match(name); m.hasMatch())
            return view->spellgot(m.captured(1).toInt());
        if (name == QLatin1String("Recorder"))
            return view->recorder();
        return nullptr;
    }
    QLabel *label(const QString &name) const { return get<QLabel>(name); }
    QString text(const QString &name) const { return label(name)->text(); }
    QRadioButton *check(int n) const
    {
        return get<QRadioButton>(QStringLiteral("ListCheck%1").arg(n));
    }
    QAction *action(const QString &name) const { return get<QAction>(name); }
    QComboBox *infobox() const { return get<QComboBox>(QStringLiteral("Infobox")); }
    QStringList infoboxLines() const
    {
        QStringList lines;
        for (int i = 0; i < infobox()->count(); ++i)
            lines << infobox()->itemText(i);
        return lines;
    }
    QStringList listEntries(const QString &name) const
    {
        QStringList out;
        auto *box = get<QListWidget>(name);
        for (int i = 0; i < box->count(); ++i)
            out << box->item(i)->text();
        return out;
    }
    static QColor colour(const QWidget *w) { return w->palette().color(QPalette::WindowText); }
    QColor colour(const QString &name) const { return colour(get(name)); }
    QString spell(int box, int row) const
    {
        return text(QStringLiteral("SB%1Spell1(%2)").arg(box).arg(row));
    }
    QString req(int box, int row) const
    {
        return text(QStringLiteral("SB%1Req1(%2)").arg(box).arg(row));
    }
    QColor rowColour(int box, int row) const
    {
        const QColor c = colour(QStringLiteral("SB%1Spell1(%2)").arg(box).arg(row));
        EXPECT_EQ(c, colour(QStringLiteral("SB%1Req1(%2)").arg(box).arg(row)));
        return c;
    }
    // The one spell box on show at the display position; 0 when none or more than one is.
    int shownBox() const
    {
        int shown = 0;
        for (int b = 1; b <= 5; ++b) {
            QWidget *box = get(QStringLiteral("SpellBox%1").arg(b));
            if (box->isVisible() && box->pos() == QPoint(232, 24))
                shown = shown ? -1 : b;
        }
        return shown < 0 ? 0 : shown;
    }
    void click(QWidget *w, QPoint at = {})
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    }
    void hover(QWidget *w)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    void research() { click(label(QStringLiteral("Research"))); }
    // Everything the form shows, one line per control, the research record below it, and where
    // the keyboard focus is. Boxes not on show keep whatever list was last written into them.
    QStringList look() const
    {
        QStringList out;
        QList<QWidget *> controls = window->centralWidget()->findChildren<QWidget *>();
        // The research record is hidden: it is looked at through its accessors, after the rest.
        controls.removeIf([](const QWidget *w) { return qobject_cast<const QListWidget *>(w); });
        controls << get(QStringLiteral("Recorder"));
        for (int n = 1; n <= 5; ++n)
            controls << get(QStringLiteral("Spellgot%1").arg(n));
        for (QWidget *w : controls) {
            const bool record = qobject_cast<QListWidget *>(w) != nullptr;
            if (w->objectName().startsWith(QLatin1String("qt_")) ||
                (!w->isVisibleTo(window.get()) && !record))
                continue;
            QString line = w->objectName() + QLatin1Char(' ') +
                           QStringLiteral("%1,%2 %3x%4 ")
                               .arg(w->x())
                               .arg(w->y())
                               .arg(w->width())
                               .arg(w->height()) +
                           colour(w).name();
            if (auto *l = qobject_cast<QLabel *>(w))
                line += " \"" + l->text() + '"';
            if (auto *r = qobject_cast<QRadioButton *>(w))
                line +=
                    r->isChecked() ? QLatin1StringView(" checked") : QLatin1StringView(" clear");
            if (auto *list = qobject_cast<QListWidget *>(w))
                for (int i = 0; i < list->count(); ++i)
                    line += " [" + list->item(i)->text() + ']';
            if (auto *box = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < box->count(); ++i)
                    line += " [" + box->itemText(i) + ']';
                line += QStringLiteral(" at %1").arg(box->currentIndex());
            }
            out << line;
        }
        QWidget *focus = window->focusWidget();
        out << "focus " + (focus ? focus->objectName() : QString());
        return out;
    }
    // The lines of two looks that differ, "" when they are the same.
    static std::string difference(const QStringList &now, const QStringList &expected)
    {
        std::string out;
        for (qsizetype i = 0; i < std::max(now.size(), expected.size()); ++i) {
            const QString a = now.value(i), b = expected.value(i);
            if (a != b)
                out += "\n  now:      " + a.toStdString() + "\n  expected: " + b.toStdString();
        }
        return out;
    }
    void researchSlots(const std::vector<int> &lists)
    {
        for (int slot : lists) {
            click(label(QStringLiteral("List%1").arg(slot)));
            research();
        }
    }
    static inline const QColor gray{128, 128, 128};
    static inline const QColor green{0, 128, 0};
    static inline const QColor darkRed{192, 0, 0};
    QColor windowText() const { return QApplication::palette().color(QPalette::WindowText); }

    quillmark::test::GameSettings settings;
    QTemporaryDir programRoot;
    quillmark::RecordingSoundPlayer sound;
    quillmark::dialogs::TestSeam dialogs;
    // The test's own settings store, never the player's; kept from one window to the next.
    QSettings store{programRoot.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    // Where the window keeps its plan for a start after a crash; none unless a test sets it.
    QString dataFolder;
    std::unique_ptr<quillmark::MainWindow> window;
};
