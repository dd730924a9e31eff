// Conditions on the galaxies' columns, as Select by Expression and --select take them:
//   Bmag < 13 && dist_mpc < 20        class == "Spiral" || name != "M 31"
// Numbers, the columns' names, muparser's operators and functions (&&, ||, !=, <=, abs, sin, ...),
// and texts: a text column is compared with == or != to a text in double or single quotes (a \" or
// \' or \\ in it for a quote or a backslash) or to another text column, exactly as written. Evaluated by muparser
// in its bulk mode, all galaxies at once. Qt's core and the catalogue only: no widgets, no model.
#pragma once

#include "catalogue/GalaxySet.h"
#include "viewer/features/galaxytable/GalaxyTableModel.h"
#include "viewer/features/galaxytable/TableWriting.h"

#include <QString>

#include <stdexcept>
#include <vector>

// An expression that cannot be evaluated; the message names the place, counting characters from 1
// ("Unknown column \"Bmg\" at position 1 ..."), and Position is that place (0 where none is to blame).
class TExpressionError : public std::runtime_error {
public:
    TExpressionError(const QString& message, int position)
        : std::runtime_error(message.toStdString()), Position(position)
    {
    }
    int Position;
};

// The columns an expression over a set's galaxies can name, each Name as an expression writes it
// (letters, digits and "_", other characters of a column's name written as "_"): a table's own
// columns first, then those of every set whose names no table column takes: name and class (texts),
// distance (in the set's unit), ra (hours), dec, glon, glat, sgl and sgb (degrees).
std::vector<TColumnOut> ExpressionColumns(const GalaxySet& set, const std::vector<TExtraColumn>& extras = {});

// The galaxies (0 to count - 1, in order) for which expression holds: gives a number that is not 0
// (NaN, from a missing value, does not hold). Throws TExpressionError for an empty expression, an
// unknown column, a syntax error, a text compared otherwise than above, or a list of expressions.
std::vector<int> GalaxiesWhere(const QString& expression, const std::vector<TColumnOut>& columns, int count);
