#include "app/plan_document.h"

#include "io/plan_file.h"

#include <utility>

namespace quillmark {
namespace {

// How many documents new plans took the place of stay within reach of undo.
constexpr std::size_t kPlansBehind = 32;

// The same steps: a plan is what its steps make of a new plan of its profession.
bool sameSteps(const PlanState &a, const PlanState &b)
{
    return a.profession == b.profession && a.recorder == b.recorder;
}

} // namespace

PlanDocument::PlanDocument(QObject *parent)
    : QObject(parent)
{
}

bool PlanDocument::modified() const { return !m_now.saved || !sameSteps(plan(), *m_now.saved); }

QString PlanDocument::proposedName() const
{
    if (m_now.proposesOwnName && !m_now.name.isEmpty())
        return m_now.name;
    return proposedPlanName(plan().profession);
}

QString PlanDocument::planName() const
{
    return m_now.name.isEmpty() ? proposedName() : m_now.name;
}

std::optional<int> PlanDocument::experienceLine() const
{
    const std::size_t level = std::size_t(plan().level);
    if (level < m_now.stepExpLine.size())
        return m_now.stepExpLine[level];
    return std::nullopt;
}

PlanDocument::Status PlanDocument::status() const
{
    return {modified(), nextUndo() != Next::Nothing, canRedo(), m_now.name, m_now.path};
}

void PlanDocument::tell(Changes what, const Status &before)
{
    const Status now = status();
    if (now.modified != before.modified)
        what |= Change::Modified;
    if (now.canUndo != before.canUndo || now.canRedo != before.canRedo)
        what |= Change::History;
    if (now.name != before.name || now.path != before.path)
        what |= Change::Name;
    if (what)
        emit changed(what);
}

bool PlanDocument::newPlan(Profession profession)
{
    const Status before = status();
    Frame next;
    next.history.reset(plan());
    const bool selectionChanged = next.history.newPlan(profession);
    next.saved = next.history.plan();
    // Only a plan of a profession is worth bringing back (not the none of start-up).
    if (plan().profession != Profession::None) {
        // Redo after undoing the new plan brings it back, not what the old plan could redo.
        m_now.history.forgetRedo();
        m_behind.push_back(std::move(m_now));
        if (m_behind.size() > kPlansBehind)
            m_behind.erase(m_behind.begin());
    }
    m_ahead.clear();
    m_now = std::move(next);
    tell(Change::Plan, before);
    return selectionChanged;
}

void PlanDocument::setPlan(const PlanState &plan, const QString &name, Source source,
                           const QString &path)
{
    const Status before = status();
    Frame next;
    next.history.reset(plan);
    next.name = name;
    next.proposesOwnName = source != Source::Hand && !name.isEmpty();
    if (source == Source::File) {
        next.path = path;
        next.saved = plan;
    } else if (source == Source::Hand && professionInfo(plan.profession)) {
        // As researched by hand from a new plan, which had nothing to lose.
        PlanState fresh;
        quillmark::newPlan(fresh, plan.profession);
        next.saved = fresh;
    }
    m_behind.clear();
    m_ahead.clear();
    m_now = std::move(next);
    tell(Change::Plan, before);
}

bool PlanDocument::select(int slot)
{
    const Status before = status();
    if (!m_now.history.select(slot))
        return false;
    tell(Change::Plan, before);
    return true;
}

ResearchOutcome PlanDocument::research()
{
    const Status before = status();
    const ResearchOutcome outcome = m_now.history.research();
    if (outcome == ResearchOutcome::Taken) {
        m_ahead.clear();
        tell(Change::Plan, before);
    }
    return outcome;
}

void PlanDocument::keepExperienceLine(int line)
{
    m_now.stepExpLine.resize(std::size_t(plan().level) + 1);
    m_now.stepExpLine.back() = line;
}

void PlanDocument::fillExperienceLines(int line)
{
    m_now.stepExpLine.resize(std::size_t(plan().level) + 1, line);
}

bool PlanDocument::commitEdit(const PlanState &edited)
{
    const Status before = status();
    if (!m_now.history.commit(edited))
        return false;
    m_ahead.clear();
    tell(Change::Plan | Change::WholePlan, before);
    return true;
}

void PlanDocument::markSaved(const QString &name, const QString &path)
{
    const Status before = status();
    m_now.name = name;
    m_now.path = path;
    m_now.saved = plan();
    tell({}, before);
}

PlanDocument::Next PlanDocument::nextUndo() const
{
    switch (m_now.history.nextUndo()) {
    case PlanHistory::Change::Step:
        return Next::Step;
    case PlanHistory::Change::Edit:
        return Next::Whole;
    case PlanHistory::Change::Nothing:
        break;
    }
    return m_behind.empty() ? Next::Nothing : Next::Whole;
}

PlanDocument::Next PlanDocument::nextRedo() const
{
    switch (m_now.history.nextRedo()) {
    case PlanHistory::Change::Step:
        return Next::Step;
    case PlanHistory::Change::Edit:
        return Next::Whole;
    case PlanHistory::Change::Nothing:
        break;
    }
    return m_ahead.empty() ? Next::Nothing : Next::Whole;
}

UndoOutcome PlanDocument::undo()
{
    const Status before = status();
    UndoOutcome out;
    const Next next = nextUndo();
    if (next == Next::Nothing)
        return out;
    if (m_now.history.nextUndo() != PlanHistory::Change::Nothing) {
        out = m_now.history.undo();
    } else {
        // The plan before the new plan comes back whole, with its own history.
        const int selected = plan().selected;
        m_ahead.push_back(std::move(m_now));
        m_now = std::move(m_behind.back());
        m_behind.pop_back();
        out.undone = true;
        out.slot = plan().selected;
        out.selectionChanged = selected != out.slot;
    }
    Changes what = Change::Plan;
    if (next == Next::Whole)
        what |= Change::WholePlan;
    tell(what, before);
    return out;
}

int PlanDocument::redoSlot() const
{
    return nextRedo() == Next::Step ? m_now.history.redoSlot() : 0;
}

bool PlanDocument::redo()
{
    const Status before = status();
    const Next next = nextRedo();
    if (next == Next::Nothing)
        return false;
    if (m_now.history.canRedo()) {
        m_now.history.redo();
    } else {
        m_behind.push_back(std::move(m_now));
        m_now = std::move(m_ahead.back());
        m_ahead.pop_back();
    }
    Changes what = Change::Plan;
    if (next == Next::Whole)
        what |= Change::WholePlan;
    tell(what, before);
    return true;
}

} // namespace quillmark
