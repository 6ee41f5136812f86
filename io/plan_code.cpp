#include "io/plan_code.h"

#include "plan/replay.h"

#include <array>
#include <vector>

namespace quillmark {
namespace {

// Crockford's base 32: digits and capitals without I, L, O and U, which are easily taken for
// others (1, 0) or make words.
constexpr QStringView kAlphabet = u"0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kVersion = 1;
constexpr qsizetype kPrefixLength = 4; // "QM1-"
constexpr int kDataSymbols = 19;       // 2 + 31 * 3 = 95 bits
constexpr int kCheckSymbols = 2;       // 10 bits
constexpr qsizetype kBodyLength = kDataSymbols + kCheckSymbols;
constexpr int kProfessionBits = 2;
constexpr int kStepBits = 3;

int symbolValue(QChar c) { return int(kAlphabet.indexOf(c.toUpper())); }

bool isAsciiAlnum(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// CRC-10 with the generator x^10 + x^9 + x^5 + x^4 + x + 1 over the five bits of each symbol,
// the highest first; the register starts at 0. A generator of degree 10 with the term 1 finds
// every error within ten bits in a row, so a change to any one symbol, the check's own included.
int check(int version, std::span<const int> symbols)
{
    unsigned reg = 0;
    auto feed = [&reg](int symbol) {
        for (int bit = 4; bit >= 0; --bit) {
            const unsigned in = (unsigned(symbol) >> bit) & 1u;
            const unsigned top = (reg >> 9) & 1u;
            reg = (reg << 1) & 0x3FFu;
            if ((top ^ in) != 0)
                reg ^= 0x233u;
        }
    };
    feed(version);
    for (const int symbol : symbols)
        feed(symbol);
    return int(reg);
}

// The 95 bits of a plan: the profession in two (Magician 0, Cleric 1, Mentalist 2, Arcanist 3),
// then three for each level from 1 to 31, the list its step researched (1 to 5) or 0 past the
// plan's level; cut into symbols of five bits, the first bit the highest.
std::array<int, kDataSymbols> dataSymbols(const PlanState &plan)
{
    std::array<int, kDataSymbols> symbols{};
    int bit = 0;
    auto put = [&](int value, int width) {
        for (int b = width - 1; b >= 0; --b, ++bit)
            if (((value >> b) & 1) != 0)
                symbols[std::size_t(bit / 5)] |= 1 << (4 - bit % 5);
    };
    put(int(plan.profession) - int(Profession::Magician), kProfessionBits);
    for (int level = 1; level <= kMaxLevel; ++level)
        put(level <= int(plan.recorder.size()) ? plan.recorder[std::size_t(level - 1)] : 0,
            kStepBits);
    return symbols;
}

QString damaged(QStringView code)
{
    return QStringLiteral("the plan code %1 is damaged: a character of it is wrong, missing or "
                          "one too many. A plan code is \"QM1-\" and 21 letters and digits.")
        .arg(code);
}

// Reads the plan of a code: `body` is what follows "QM<version>-".
void readCode(FoundCode &found, int version, QStringView body)
{
    if (version != kVersion) {
        found.fault = QStringLiteral("the plan code %1 is of a later kind than this Quillmark "
                                     "reads (version %2); a newer Quillmark reads it.")
                          .arg(found.code)
                          .arg(version);
        return;
    }
    std::array<int, kBodyLength> symbols{};
    if (body.size() != kBodyLength) {
        found.fault = damaged(found.code);
        return;
    }
    for (qsizetype i = 0; i < kBodyLength; ++i)
        if ((symbols[std::size_t(i)] = symbolValue(body[i])) < 0) {
            found.fault = damaged(found.code);
            return;
        }
    const auto data = std::span<const int>(symbols).first(kDataSymbols);
    if (check(version, data) != symbols[kDataSymbols] * 32 + symbols[kDataSymbols + 1]) {
        found.fault = damaged(found.code);
        return;
    }
    int bit = 0;
    auto take = [&](int width) {
        int value = 0;
        for (int b = 0; b < width; ++b, ++bit)
            value = value << 1 | ((data[std::size_t(bit / 5)] >> (4 - bit % 5)) & 1);
        return value;
    };
    const auto profession = Profession(take(kProfessionBits) + int(Profession::Magician));
    std::vector<int> steps;
    bool ended = false;
    for (int level = 1; level <= kMaxLevel; ++level) {
        const int slot = take(kStepBits);
        // Past the plan's level every step is 0; a step after that is no plan's.
        if (slot != 0 && ended) {
            found.fault = QStringLiteral("the plan code %1 holds no plan: it has a step at level "
                                         "%2 after the plan ended.")
                              .arg(found.code)
                              .arg(level);
            return;
        }
        ended = ended || slot == 0;
        if (!ended)
            steps.push_back(slot);
    }
    ReplayResult replayed = replay(profession, steps);
    if (!replayed.ok()) {
        found.fault = QStringLiteral("the plan code %1 holds a step the rules refuse, at level %2.")
                          .arg(found.code)
                          .arg(replayed.failedStep);
        return;
    }
    found.plan = std::move(replayed.plan);
}

} // namespace

QString planCode(const PlanState &plan)
{
    if (plan.profession == Profession::None)
        return {};
    const std::array<int, kDataSymbols> data = dataSymbols(plan);
    QString code = QStringLiteral("QM%1-").arg(kVersion);
    for (const int symbol : data)
        code += kAlphabet[symbol];
    const int sum = check(kVersion, data);
    code += kAlphabet[sum / 32];
    code += kAlphabet[sum % 32];
    return code;
}

std::optional<FoundCode> findPlanCode(QStringView text)
{
    for (qsizetype i = text.indexOf(u"qm", 0, Qt::CaseInsensitive); i >= 0;
         i = text.indexOf(u"qm", i + 1, Qt::CaseInsensitive)) {
        if (i + kPrefixLength > text.size() || (i > 0 && isAsciiAlnum(text[i - 1])) ||
            !(text[i + 2] >= u'0' && text[i + 2] <= u'9') || text[i + 3] != u'-')
            continue;
        qsizetype end = i + kPrefixLength;
        while (end < text.size() && isAsciiAlnum(text[end]))
            ++end;
        FoundCode found;
        found.at = i;
        found.code = text.sliced(i, end - i);
        readCode(found, text[i + 2].unicode() - u'0',
                 text.sliced(i + kPrefixLength, end - i - kPrefixLength));
        return found;
    }
    return std::nullopt;
}

} // namespace quillmark
