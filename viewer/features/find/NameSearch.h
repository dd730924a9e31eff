// Finding galaxies by name: a query matches any part of a name, whatever the case and the spaces
// ("ngc224" finds "NGC 224"); catalogue designations are compared as catalogue plus number ("ngc 253",
// "NGC0253" and "NGC 0253" are one galaxy, not a prefix of NGC 2535), and a list of famous names
// ("LMC", "Cen A") and cross-identifications ("M 31" is "NGC 224") leads from what a person types to
// the designations a set writes. Pure: over a list of names and a list of aliases, no widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The form names and queries are compared in: lower case (Unicode case folding), without white space.
QString SearchKey(const QString& text);

// One catalogue designation, in a form where equal designations are equal whatever way they are
// written: Catalogue is the catalogue's short name ("NGC", "IC", "UGC", "UGCA", "PGC", "ESO", "MCG",
// "Arp", "M"), Number its number without leading zeros, a letter suffix in lower case ("4038a"), the
// parts of ESO and MCG numbers joined by "-" ("97-13" for ESO 097-G013, the object-type letters
// dropped; "-1-2-3" for MCG -01-02-003).
struct TDesignation {
    QString Catalogue;
    QString Number;
    friend bool operator==(const TDesignation&, const TDesignation&) = default;
};

// Every designation written in text, in order: a catalogue's name standing as a word of its own,
// long or short and in any case ("M", "Messier", "LEDA" for PGC), then its number with or without
// spaces between ("Sculptor Galaxy (NGC 253)", "MESSIER 031", "ngc0253", "ESO 097-G013").
std::vector<TDesignation> DesignationsIn(const QString& text);

// The designation that text is whole (spaces anywhere ignored: "m 31", " NGC0253 "), if it is one.
std::optional<TDesignation> WholeDesignation(const QString& text);

// Names that stand for the same galaxy: each group lists the names a person may type ("LMC",
// "Large Magellanic Cloud") and the galaxy's designations ("PGC 17223"). Read from a small UTF-8 text
// file, one galaxy a line, its names separated by ";"; blank lines and lines beginning with "#" are
// skipped. A line with fewer than two names links nothing and is skipped with a note in Problems.
class TNameAliases {
public:
    // The file's text; never fails.
    static TNameAliases FromText(const QString& text);

    // Everything a query stands for: the search keys of the names and the designations of every group
    // the query names (by one of its names, compared as search keys, or by one of its designations),
    // the query's own designation included. Empty when the query names no group and is no designation.
    struct TMeaning {
        QStringList Keys;
        std::vector<TDesignation> Designations;
    };
    TMeaning MeaningOf(const QString& query) const;

    bool IsEmpty() const { return Groups.empty(); }
    // One line per skipped line or unread file, naming the line.
    QStringList Problems;

private:
    struct TGroup {
        QStringList Keys;
        std::vector<TDesignation> Designations;
    };
    std::vector<TGroup> Groups;
};

// The alias file beside the program, and the reader that never stops the program: a missing,
// unreadable or oversized file gives an empty list (with a note in Problems), bad lines are skipped.
inline constexpr const char* NameAliasFileName = "Galaxy Names.txt";
inline constexpr qint64 MaxNameAliasFileBytes = 1 << 20;
TNameAliases ReadNameAliases(const QString& path);

// The names of one set prepared for searching: their search keys and designations, made once.
class TNameIndex {
public:
    explicit TNameIndex(const QStringList& names);

    int Count() const { return int(Keys.size()); }
    const QString& Key(int index) const { return Keys[index]; }
    bool HasDesignation(int index, const TDesignation& designation) const;
    // Whether the name has a designation of number's catalogue whose number begins with number's and
    // is longer.
    bool HasLongerNumber(int index, const TDesignation& number) const;

private:
    QStringList Keys;
    std::vector<TDesignation> Designations; // of every name, in name order
    std::vector<int> FirstDesignation;      // per name, and one past the last
};

// The indices of the names that match query, best first, each once:
//  1. names equal to the query (as search keys);
//  2. names with a designation the query stands for (the query's own, or one of the galaxy an alias
//     names), or equal to another name of that galaxy: "ngc 253" finds "Sculptor Galaxy (NGC 253)";
//  3. names that begin with the query, or whose designation of the query's catalogue has a longer
//     number beginning with the query's ("NGC 2535" for "ngc 253", "NGC 0253" for "ngc 25");
//  4. names that contain the query;
// within each kind in list order. An empty query (or one of spaces only) matches nothing.
std::vector<int> RankNameMatches(const TNameIndex& names, const QString& query,
                                 const TNameAliases& aliases = TNameAliases());
