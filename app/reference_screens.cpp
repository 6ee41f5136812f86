/*
 * Shows fixed texts as message boxes and opens documents in outside programs. The text screens
 * fetch their words, some by the name of the plan's profession, and pass them to show, directly or
 * one by one through showBoxes. Documents go through locateDocument first, which reports a missing
 * file itself, so its callers only test for an empty path. The object keeps just the parent widget
 * and the program folder, and no screen alters either.
 */
#include "app/reference_screens.h"

#include "app/dialogs.h"
#include "info/help_texts.h"
#include "info/profession_info.h"
#include "info/spell_advice.h"
#include "io/launcher.h"
#include "io/locations.h"
#include "io/utf8.h"
#include "tables/walls.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace quillmark {
ReferenceScreens::ReferenceScreens(QWidget *parent, QString programDir)
    : m_parent(parent)
    , m_programDir(std::move(programDir))
{
}

void ReferenceScreens::show(std::string_view text) const
{
    dialogs::information(m_parent, qs(text));
}

// Texts can be any range whose elements convert to std::string_view.
template <typename Texts> void ReferenceScreens::showBoxes(const Texts &texts) const
{
    // One box after the other, each after the one before is closed.
    for (const auto &text : texts)
        show(text);
}

QString ReferenceScreens::locateDocument(const QString &document) const
{
    const DocumentLookup lookup = findDocument(m_programDir, document);
    if (!lookup.found()) {
        QStringList looked;
        // Folders A and B end the message with "is not located in A or in B."; a single folder
        // gives no "or in".
        for (const QString &folder : lookup.searched)
            looked << QDir::toNativeSeparators(folder);
        dialogs::information(m_parent, QLatin1String("Error, the file ") + document +
                                           QLatin1String(" is not located in ") +
                                           looked.join(QLatin1String(" or in ")) +
                                           QLatin1Char('.'));
    }
    return lookup.path;
}

void ReferenceScreens::wallsAndRuins(const PlanState &plan) const
{
    // The text is held in a local string because show takes only a view of it. An empty text means
    // no box at all.
    const std::string walls = wallsText(professionName(plan.profession));
    if (!walls.empty())
        show(walls);
}

void ReferenceScreens::spellListAdvice(const PlanState &plan) const
{
    showBoxes(info::spellListAdvice(professionName(plan.profession), plan.selected));
}

void ReferenceScreens::rapid() const { show(info::rapidText()); }

void ReferenceScreens::profession(const PlanState &plan) const
{
    showBoxes(info::professionBoxes(professionName(plan.profession)));
}

void ReferenceScreens::stats(const PlanState &plan) const
{
    show(info::statsIntro());
    show(info::statsList());
    // The advice box is left out when there is no text for the profession; the boxes around it are
    // shown for every plan.
    const std::string_view advice = info::statAdvice(professionName(plan.profession));
    if (!advice.empty())
        show(advice);
    show(info::statsCathedral());
    // Any answer but Yes, a dismissed question included, ends the series before the document is
    // looked for.
    if (dialogs::question(m_parent, qs(info::statsQuestion())) != dialogs::Answer::Yes)
        return;
    const QString path = locateDocument(QStringLiteral("stats.htm"));
    if (!path.isEmpty())
        openDefault(path);
}

void ReferenceScreens::howToUse() const { showBoxes(info::howToUseBoxes()); }
void ReferenceScreens::hackers() const { show(info::hackersText()); }
void ReferenceScreens::lingo() const { showBoxes(info::lingoBoxes()); }
void ReferenceScreens::about() const { showBoxes(info::aboutBoxes()); }
void ReferenceScreens::note() const { show(info::noteText()); }
void ReferenceScreens::sequel() const { show(info::sequelText()); }
void ReferenceScreens::nextVersion() const { show(info::nextVersionText()); }

void ReferenceScreens::openDocument(const QString &document) const
{
    const QString path = locateDocument(document);
    // The empty test comes first: the missing file has been reported by then, and the editor must
    // not be started without a path. If the editor fails, the message names the folder where the
    // document was found, so for C:/plans/notes.txt that is C:\plans on Windows.
    if (!path.isEmpty() && !openInEditor(path))
        dialogs::information(m_parent, editorFailureMessage(document, QDir::toNativeSeparators(
                                                                          QFileInfo(path).path())));
}

} // namespace quillmark
