// The windows beside the main one on a small screen: a 1920 x 1080 screen at 200 %, which leaves
// 960 x 540 for windows (screen-1080p-200.json). The steps window, a comparison and Reach Spells
// stay wholly on the screen, so that every button can be reached, and never cover the main
// window's spell box.
#include "app/reach_dialog.h"
#include "app/steps_window.h"
#include "io/cp1252.h"
#include "io/plan_file.h"
#include "support/plan_builders.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

using namespace quillmark;
using namespace Qt::StringLiterals;

class FitTest : public WindowTest {
protected:
    // Whether `other` is wholly on the screen and clear of the main window's spell box.
    std::string placed(const QWidget *other) const
    {
        const QRect screen = window->screen()->availableGeometry();
        const QWidget *box = get(u"SpellBox1"_s);
        const QRect spellBox(box->mapToGlobal(QPoint(0, 0)), box->size());
        std::string why;
        if (!screen.contains(other->frameGeometry()))
            why += "off the screen; ";
        if (other->frameGeometry().intersects(spellBox))
            why += "over the spell box; ";
        return why;
    }
};

TEST_F(FitTest, StepsComparisonAndReachSpellsFitBesideTheMainWindow)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    open();
    // Where a window manager puts a new window: in the middle of the screen.
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.center() - window->rect().center());
    researchSlots({1, 1, 2});

    action(u"PlanSteps"_s)->trigger();
    auto *steps = window->findChild<StepsWindow *>();
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(placed(steps), "");

    QGuiApplication::clipboard()->setText(fromWindows1252(
        planFileText(test::planOf(Profession::Magician, {2, 2, 1}), QStringLiteral("Bob"))));
    dialogs.queueChoice(1);
    action(u"PlanCompare"_s)->trigger();
    ASSERT_TRUE(steps->comparing());
    EXPECT_EQ(placed(steps), "");

    std::string reach = "not shown";
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<ReachDialog *>(QApplication::activeModalWidget())) {
            reach = placed(dialog);
            dialog->reject();
        }
    });
    look.start(10);
    QTimer::singleShot(10000, &look, [&] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close(); // the dialog never came: fail instead of hanging
    });
    action(u"PlanReach"_s)->trigger();
    EXPECT_EQ(reach, "");
}
