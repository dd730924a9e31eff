// Ranking the names that match a query.
#include "viewer/features/NameSearch.h"

#include <algorithm>

// Reduces names and queries to one comparable form, then sorts a list's indices into equal, prefix
// and inner matches in a single pass. Only the query is folded here, so the keys must already have
// been through SearchKey or they will not match.
QString SearchKey(const QString& text)
{
    QString key;
    key.reserve(text.size());
    for (const QChar character : text)
        if (!character.isSpace())
            key.append(character);
    return key.toCaseFolded();
}

std::vector<int> RankNameMatches(const QStringList& keys, const QString& query)
{
    const QString wanted = SearchKey(query);
    std::vector<int> ranked;
    if (wanted.isEmpty())
        return ranked;
    std::vector<int> prefixes;
    std::vector<int> contains;
    for (int index = 0; index < int(keys.size()); ++index) {
        const QString& key = keys[index];
        if (key == wanted)
            ranked.push_back(index);
        else if (key.startsWith(wanted))
            prefixes.push_back(index);
        else if (key.contains(wanted))
            contains.push_back(index);
    }
    // With keys "ngc2240" and "ngc224", the query "NGC 224" gives 1, then 0.
    ranked.insert(ranked.end(), prefixes.begin(), prefixes.end());
    ranked.insert(ranked.end(), contains.begin(), contains.end());
    return ranked;
}
