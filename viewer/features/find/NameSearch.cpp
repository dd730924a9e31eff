// Search keys, designations, the alias list and the ranking of the names that match a query.
#include "viewer/features/find/NameSearch.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

// How a catalogue writes its numbers.
enum class TNumberForm { Plain, FieldAndNumber, Zones };

// Ties one spelling of a catalogue to the short name it is stored under. Two rows may share a
// Short, so "LEDA 17223" and "PGC 17223" become equal designations.
struct TCatalogueName {
    QLatin1String Written; // lower case
    QLatin1String Short;
    TNumberForm Form;
};

// Rows are compared with a whole word, so their order does not matter and "ugc" cannot hide
// "ugca". A new row also has to pass the quick test in CatalogueNamed: its first letter must be in
// the letter list there and its length within LongestName, or it is never reached.
constexpr TCatalogueName CatalogueNames[] = {
    {QLatin1String("ngc"), QLatin1String("NGC"), TNumberForm::Plain},
    {QLatin1String("ic"), QLatin1String("IC"), TNumberForm::Plain},
    {QLatin1String("ugc"), QLatin1String("UGC"), TNumberForm::Plain},
    {QLatin1String("ugca"), QLatin1String("UGCA"), TNumberForm::Plain},
    {QLatin1String("pgc"), QLatin1String("PGC"), TNumberForm::Plain},
    {QLatin1String("leda"), QLatin1String("PGC"), TNumberForm::Plain},
    {QLatin1String("arp"), QLatin1String("Arp"), TNumberForm::Plain},
    {QLatin1String("m"), QLatin1String("M"), TNumberForm::Plain},
    {QLatin1String("messier"), QLatin1String("M"), TNumberForm::Plain},
    {QLatin1String("eso"), QLatin1String("ESO"), TNumberForm::FieldAndNumber},
    {QLatin1String("mcg"), QLatin1String("MCG"), TNumberForm::Zones},
};

// ASCII digits only, unlike QChar::isDigit, so numbers in other scripts are not read and equal
// numbers are equal character for character.
bool IsDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}
bool IsAsciiLetter(QChar character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z');
}

// Readers over one text; each returns the position after what it read, or -1 when it is not there.
struct TScanner {
    // A reference, so the scanned string must outlive the scanner.
    const QString& Text;

    int SkipSpaces(int at) const
    {
        while (at < Text.size() && Text[at].isSpace())
            ++at;
        return at;
    }

    // Digits at `at`, appended to number without leading zeros ("0" when all are zeros).
    int ReadNumber(int at, QString& number) const
    {
        int end = at;
        while (end < Text.size() && IsDigit(Text[end]))
            ++end;
        if (end == at)
            return -1;
        // Stops one short of the end so that a digit remains: "0253" gives "253" and "000" gives
        // "0". The number stays text, so a long run of digits cannot overflow.
        int first = at;
        while (first < end - 1 && Text[first] == u'0')
            ++first;
        number += QStringView(Text).mid(first, end - first);
        return end;
    }

    // "4038A" gives "4038a", while "253galaxy" gives "253" and ends before the "g". The scan in
    // FindDesignations does not take that rest for a new word, because it follows a digit.
    int ReadPlain(int at, QString& number) const
    {
        int end = ReadNumber(SkipSpaces(at), number);
        // One letter straight after the digits belongs to the number ("NGC 4038A"); a longer word does not.
        if (end > 0 && end < Text.size() && IsAsciiLetter(Text[end]) &&
            (end + 1 == Text.size() || !Text[end + 1].isLetter())) {
            number += Text[end].toLower();
            ++end;
        }
        return end;
    }

    // ESO field and number, "097-G013" or "97-13": the object-type letters between are not kept. A
    // field alone ("ESO 97") reads as the field.
    int ReadFieldAndNumber(int at, QString& number) const
    {
        const int fieldEnd = ReadNumber(SkipSpaces(at), number);
        if (fieldEnd < 0)
            return -1;
        int next = SkipSpaces(fieldEnd);
        if (next == Text.size() || Text[next] != u'-')
            return fieldEnd;
        next = SkipSpaces(next + 1);
        const int lettersStart = next;
        // In "097-G013" this passes over the "G", leaving "013" to be read, and the result is
        // "97-13". With more than three letters the next character is no digit, so only the field
        // is kept.
        while (next < Text.size() && IsAsciiLetter(Text[next]) && next - lettersStart < 3)
            ++next;
        next = SkipSpaces(next);
        // Read apart from number, so that the "-" is joined on only once a second number is known
        // to follow.
        QString second;
        const int end = ReadNumber(next, second);
        if (end < 0)
            return fieldEnd;
        number += u'-';
        number += second;
        return end;
    }

    // MCG zones, "-01-02-003" or "+07-26-012": sign (plus when none), then three numbers.
    int ReadZones(int at, QString& number) const
    {
        // For "-01-02-003" number grows as "-1", "-1-2", "-1-2-3". Spaces are allowed before and
        // after the sign but not around the inner dashes. All three zones are required; when one
        // is missing number is left partly filled, so a caller must drop it on -1.
        int next = SkipSpaces(at);
        QChar sign = u'+';
        if (next < Text.size() && (Text[next] == u'+' || Text[next] == u'-'))
            sign = Text[next++];
        number += sign;
        next = ReadNumber(SkipSpaces(next), number);
        for (int part = 0; part < 2 && next >= 0; ++part) {
            if (next == Text.size() || Text[next] != u'-')
                return -1;
            number += u'-';
            next = ReadNumber(next + 1, number);
        }
        return next;
    }
};

// The word must not be empty, since its first character is read. The result points into the
// constant table, so it stays valid and nobody owns it.
const TCatalogueName* CatalogueNamed(QStringView word)
{
    // Most words of a name are no catalogue's: turn them away before comparing.
    constexpr qsizetype LongestName = 7; // "messier"
    if (word.size() > LongestName || !QLatin1String("ILMNPUAEilmnpuae").contains(word.front()))
        return nullptr;
    for (const TCatalogueName& catalogue : CatalogueNames)
        if (word.compare(catalogue.Written, Qt::CaseInsensitive) == 0)
            return &catalogue;
    return nullptr;
}

// Start is the first character of the catalogue's name and End is one past the number, which lets
// WholeDesignation tell whether the designation covers the whole text.
struct TFoundDesignation {
    TDesignation Designation;
    int Start;
    int End;
};

// Reads left to right and moves forward on every turn, so designations come out in text order and
// never overlap.
std::vector<TFoundDesignation> FindDesignations(const QString& text)
{
    std::vector<TFoundDesignation> found;
    const TScanner scanner{text};
    int at = 0;
    while (at < text.size()) {
        // A catalogue's name is a word of its own: it begins after neither a letter nor a digit.
        if (!text[at].isLetter() || (at > 0 && (text[at - 1].isLetterOrNumber()))) {
            ++at;
            continue;
        }
        int wordEnd = at;
        while (wordEnd < text.size() && text[wordEnd].isLetter())
            ++wordEnd;
        const TCatalogueName* catalogue = CatalogueNamed(QStringView(text).mid(at, wordEnd - at));
        if (!catalogue) {
            at = wordEnd;
            continue;
        }
        QString number;
        int end = -1;
        switch (catalogue->Form) {
        case TNumberForm::Plain:
            end = scanner.ReadPlain(wordEnd, number);
            break;
        case TNumberForm::FieldAndNumber:
            end = scanner.ReadFieldAndNumber(wordEnd, number);
            break;
        case TNumberForm::Zones:
            end = scanner.ReadZones(wordEnd, number);
            break;
        }
        // Goes on right after the word, not further, so that in "M NGC 224" the lone "M" is passed
        // over and NGC 224 is still found.
        if (end < 0) {
            at = wordEnd;
            continue;
        }
        found.push_back({{QString(catalogue->Short), number}, at, end});
        at = end;
    }
    return found;
}

QString WithoutSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar character : text)
        if (!character.isSpace())
            result.append(character);
    return result;
}

bool Contains(const std::vector<TDesignation>& designations, const TDesignation& designation)
{
    return std::find(designations.begin(), designations.end(), designation) != designations.end();
}

} // namespace

// Leading zeros stay: "NGC 0253" gives "ngc0253" and "NGC 253" gives "ngc253". Keys alone do not
// make these equal; comparing designations does.
QString SearchKey(const QString& text)
{
    return WithoutSpaces(text).toCaseFolded();
}

std::vector<TDesignation> DesignationsIn(const QString& text)
{
    std::vector<TDesignation> designations;
    for (TFoundDesignation& found : FindDesignations(text))
        designations.push_back(std::move(found.Designation));
    return designations;
}

std::optional<TDesignation> WholeDesignation(const QString& text)
{
    const QString compact = WithoutSpaces(text);
    std::vector<TFoundDesignation> found = FindDesignations(compact);
    // The size test comes first because front() needs an element. "M 31" becomes "M31", covered
    // from 0 to 3, and passes; "NGC 253 Galaxy" has a designation ending at 6 of 12 characters and
    // does not.
    if (found.size() != 1 || found.front().Start != 0 || found.front().End != compact.size())
        return std::nullopt;
    return std::move(found.front().Designation);
}

TNameAliases TNameAliases::FromText(const QString& text)
{
    TNameAliases aliases;
    const QStringList lines = text.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        // Trimming also takes off the carriage return that Windows line ends leave after the
        // split.
        QString line = lines[index].trimmed();
        // A byte order mark is not white space, so trimming leaves it; kept, it would hide a "#"
        // at the start of the first line or become part of the first name's key.
        if (index == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        TGroup group;
        for (const QString& part : line.split(u';')) {
            const QString name = part.trimmed();
            if (name.isEmpty())
                continue;
            // Every name gives a key, and some give a designation too: "M 31; NGC 224; Andromeda"
            // makes three keys and two designations.
            group.Keys.append(SearchKey(name));
            if (std::optional<TDesignation> designation = WholeDesignation(name))
                group.Designations.push_back(std::move(*designation));
        }
        // Counts names that are not empty, so "LMC;;" is skipped. The number reported counts blank
        // and comment lines as well, and so matches the line in the file.
        if (group.Keys.size() < 2) {
            aliases.Problems.append(
                QStringLiteral("line %1: fewer than two names, so it links nothing").arg(index + 1));
            continue;
        }
        aliases.Groups.push_back(std::move(group));
    }
    return aliases;
}

TNameAliases::TMeaning TNameAliases::MeaningOf(const QString& query) const
{
    TMeaning meaning;
    const QString key = SearchKey(query);
    if (key.isEmpty())
        return meaning;
    const std::optional<TDesignation> own = WholeDesignation(query);
    // Added before the groups are searched, so a designation has a meaning even when the alias
    // list is empty.
    if (own)
        meaning.Designations.push_back(*own);
    for (const TGroup& group : Groups) {
        // The second test catches other spellings: "NGC 0224" has the key "ngc0224", which a group
        // listing "NGC 224" lacks, but the designations are equal. Only the query itself opens a
        // group; names gained from one group do not lead on to another.
        if (!group.Keys.contains(key) && !(own && Contains(group.Designations, *own)))
            continue;
        meaning.Keys.append(group.Keys);
        for (const TDesignation& designation : group.Designations)
            if (!Contains(meaning.Designations, designation))
                meaning.Designations.push_back(designation);
    }
    return meaning;
}

TNameAliases ReadNameAliases(const QString& path)
{
    TNameAliases unread;
    QFile file(path);
    if (!file.exists()) {
        unread.Problems.append(QStringLiteral("%1 does not exist").arg(path));
        return unread;
    }
    // Checked before opening, so an oversized file is refused whole rather than cut; the limit on
    // the read below still holds if the file grows in between.
    if (file.size() > MaxNameAliasFileBytes) {
        unread.Problems.append(QStringLiteral("%1 is too large to be a list of names").arg(path));
        return unread;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        unread.Problems.append(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        return unread;
    }
    return TNameAliases::FromText(QString::fromUtf8(file.read(MaxNameAliasFileBytes)));
}

// The designations of all names lie in one flat list, and name i owns those from
// FirstDesignation[i] up to FirstDesignation[i + 1]. Names with 1, 0 and 2 designations give the
// offsets 0, 1, 1, 3.
TNameIndex::TNameIndex(const QStringList& names)
{
    Keys.reserve(names.size());
    FirstDesignation.reserve(names.size() + 1);
    for (const QString& name : names) {
        Keys.append(SearchKey(name));
        FirstDesignation.push_back(int(Designations.size()));
        for (TFoundDesignation& found : FindDesignations(name))
            Designations.push_back(std::move(found.Designation));
    }
    // Closes the last name's range, so the lookups need no special case for it.
    FirstDesignation.push_back(int(Designations.size()));
}

bool TNameIndex::HasDesignation(int index, const TDesignation& designation) const
{
    for (int at = FirstDesignation[index]; at < FirstDesignation[index + 1]; ++at)
        if (Designations[at] == designation)
            return true;
    return false;
}

bool TNameIndex::HasLongerNumber(int index, const TDesignation& number) const
{
    for (int at = FirstDesignation[index]; at < FirstDesignation[index + 1]; ++at) {
        const TDesignation& own = Designations[at];
        // Compares text, not values: "2535" begins with "253", "4038a" with "4038", and ESO
        // "97-13" with the field "97". Equal numbers are left to HasDesignation.
        if (own.Catalogue == number.Catalogue && own.Number.size() > number.Number.size() &&
            own.Number.startsWith(number.Number))
            return true;
    }
    return false;
}

std::vector<int> RankNameMatches(const TNameIndex& names, const QString& query, const TNameAliases& aliases)
{
    const QString wanted = SearchKey(query);
    std::vector<int> ranked;
    // Needed because every key begins with an empty string, so a blank query would otherwise match
    // all names.
    if (wanted.isEmpty())
        return ranked;
    const TNameAliases::TMeaning meaning = aliases.MeaningOf(query);
    const std::optional<TDesignation> own = WholeDesignation(query);
    std::vector<int> designated;
    std::vector<int> prefixes;
    std::vector<int> contains;
    for (int index = 0; index < names.Count(); ++index) {
        const QString& key = names.Key(index);
        // Called only when the key differs from the query, which spares equal names the search
        // through the designations.
        const auto designates = [&] {
            if (meaning.Keys.contains(key))
                return true;
            return std::any_of(meaning.Designations.begin(), meaning.Designations.end(),
                               [&](const TDesignation& d) { return names.HasDesignation(index, d); });
        };
        // The first test that holds decides, so a name lands in one list only, and the tests must
        // stay in order of rank.
        if (key == wanted)
            ranked.push_back(index);
        else if (designates())
            designated.push_back(index);
        else if (key.startsWith(wanted) || (own && names.HasLongerNumber(index, *own)))
            prefixes.push_back(index);
        else if (key.contains(wanted))
            contains.push_back(index);
    }
    // The equal names are already in ranked. For "ngc 253" over "NGC 2535", "Sculptor Galaxy (NGC
    // 253)" and "NGC 253" the result is 2, 1, 0.
    for (const std::vector<int>* kind : {&designated, &prefixes, &contains})
        ranked.insert(ranked.end(), kind->begin(), kind->end());
    return ranked;
}
