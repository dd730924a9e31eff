// Finding galaxies by name: a query matches any part of a name, whatever the case and the spaces
// ("ngc224" finds "NGC 224"). Pure: over a list of names, no widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The form names and queries are compared in: lower case (Unicode case folding), without white space.
QString SearchKey(const QString& text);

// The indices of the names that match query, best first: names equal to the query, then names that
// begin with it, then names that contain it; within each kind in list order. An empty query (or one of
// spaces only) matches nothing. keys are SearchKey of each name, made once per set.
std::vector<int> RankNameMatches(const QStringList& keys, const QString& query);
