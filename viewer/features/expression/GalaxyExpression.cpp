// Conditions on the galaxies' columns: the texts compared before muparser sees the expression, the
// rest evaluated by muparser in bulk.
//
// muparser knows texts only as arguments of functions of its own, so a text never reaches it: every
// text the expression compares (the cells of the text columns it names, and its quoted texts) is
// given a number of its own, the same number for the same text, and the columns become numbers and
// the quoted texts the numbers they were given. Equal texts are then equal numbers, and == and !=
// compare them exactly; so that nothing else can be done with such a number, a text may only stand
// on one side of == or != with a text on the other, the pair not bound more tightly to anything
// around it than && and || bind.
#include "viewer/features/expression/GalaxyExpression.h"

#include "catalogue/GalaxyQuantities.h"

#include <muParser.h>

#include <QHash>
#include <QStringList>

#include <dlfcn.h>

#include <cmath>
#include <optional>

namespace {

// muparser's bulk mode shares the rows out among OpenMP threads, as many as the machine has cores.
// For a set's few thousand galaxies that costs far more than it saves: measured on a busy machine,
// 30 ms a call with the threads against 0.13 ms on the calling thread alone (a million rows take
// 26 ms alone), and idle threads go on spinning for a while. The evaluation keeps to the calling
// thread; OpenMP's own function is found in the process, where muparser has brought it.
void KeepEvaluationOnThisThread()
{
    using TSetThreadCount = void (*)(int);
    static const auto setThreadCount = reinterpret_cast<TSetThreadCount>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (setThreadCount)
        setThreadCount(1);
}

// A column's name as an expression writes it.
QString IdentifierOf(const QString& name)
{
    QString identifier;
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        const bool kept = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
                          (code >= u'0' && code <= u'9') || code == u'_';
        identifier += kept ? character : QLatin1Char('_');
    }
    if (identifier.isEmpty() || identifier.front().isDigit())
        identifier.prepend(QLatin1Char('_'));
    return identifier;
}

TColumnOut QuantityColumn(const TQuantityValues& quantity)
{
    TColumnOut column{QString::fromStdString(quantity.Key), QString::fromStdString(quantity.Unit), false, {}, {}};
    for (const std::optional<double>& value : quantity.Values)
        column.Numbers.push_back(value.value_or(std::nan("")));
    return column;
}

enum class TTokenKind { Identifier, Text, Number, Operator };

struct TToken {
    TTokenKind Kind;
    QString Text;  // as written; a text's content without its quotes
    int Start = 0; // in the expression, from 0
    int Length = 0;
};

bool IsNameStart(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || code == u'_';
}

bool IsNameCharacter(QChar character)
{
    return IsNameStart(character) || (character.unicode() >= u'0' && character.unicode() <= u'9');
}

QString At(int start)
{
    return QStringLiteral("at position %1").arg(start + 1);
}

std::vector<TToken> Tokens(const QString& expression)
{
    std::vector<TToken> tokens;
    const int size = int(expression.size());
    int i = 0;
    while (i < size) {
        const QChar character = expression[i];
        const int start = i;
        if (character.isSpace()) {
            ++i;
            continue;
        }
        if (character == u'"' || character == u'\'') {
            QString text;
            ++i;
            bool closed = false;
            while (i < size) {
                if (expression[i] == u'\\' && i + 1 < size &&
                    (expression[i + 1] == character || expression[i + 1] == u'\\')) {
                    text += expression[i + 1];
                    i += 2;
                } else if (expression[i] == character) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    text += expression[i++];
                }
            }
            if (!closed)
                throw TExpressionError(QStringLiteral("The text in quotes %1 is not closed").arg(At(start)), start + 1);
            tokens.push_back({TTokenKind::Text, text, start, i - start});
        } else if (IsNameStart(character)) {
            while (i < size && IsNameCharacter(expression[i]))
                ++i;
            tokens.push_back({TTokenKind::Identifier, expression.mid(start, i - start), start, i - start});
        } else if (character.isDigit() || character == u'.') {
            while (i < size && (expression[i].isDigit() || expression[i] == u'.'))
                ++i;
            if (i < size && (expression[i] == u'e' || expression[i] == u'E')) {
                int exponent = i + 1;
                if (exponent < size && (expression[exponent] == u'+' || expression[exponent] == u'-'))
                    ++exponent;
                if (exponent < size && expression[exponent].isDigit()) {
                    i = exponent;
                    while (i < size && expression[i].isDigit())
                        ++i;
                }
            }
            tokens.push_back({TTokenKind::Number, expression.mid(start, i - start), start, i - start});
        } else {
            static const QStringList pairs = {QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<="),
                                              QStringLiteral(">="), QStringLiteral("&&"), QStringLiteral("||")};
            const QString two = expression.mid(i, 2);
            const int length = pairs.contains(two) ? 2 : 1;
            tokens.push_back({TTokenKind::Operator, expression.mid(i, length), start, length});
            i += length;
        }
    }
    return tokens;
}

// What may stand beside a comparison of texts without binding to one of its sides.
bool LeavesComparisonAlone(const TToken* token, bool before)
{
    if (!token)
        return true;
    if (token->Kind != TTokenKind::Operator)
        return false;
    static const QStringList loose = {QStringLiteral("&&"), QStringLiteral("||"), QStringLiteral(","),
                                      QStringLiteral("?"), QStringLiteral(":")};
    return loose.contains(token->Text) || token->Text == (before ? QStringLiteral("(") : QStringLiteral(")"));
}

bool IsEquality(const TToken* token)
{
    return token && token->Kind == TTokenKind::Operator &&
           (token->Text == QStringLiteral("==") || token->Text == QStringLiteral("!="));
}

QString SyntaxText(const mu::Parser::exception_type& error)
{
    const QString token = QString::fromStdString(error.GetToken());
    switch (error.GetCode()) {
    case mu::ecUNEXPECTED_EOF:
        return QStringLiteral("the expression ends too soon");
    case mu::ecUNEXPECTED_OPERATOR:
        return QStringLiteral("unexpected operator \"%1\"").arg(token);
    case mu::ecUNASSIGNABLE_TOKEN:
    case mu::ecINVALID_CHARACTERS_FOUND:
        return QStringLiteral("unexpected \"%1\"").arg(token);
    case mu::ecUNEXPECTED_ARG_SEP:
        return QStringLiteral("unexpected \",\"");
    case mu::ecUNEXPECTED_VAL:
    case mu::ecUNEXPECTED_VAR:
        return QStringLiteral("unexpected \"%1\" (an operator is missing before it?)").arg(token);
    case mu::ecUNEXPECTED_PARENS:
        return QStringLiteral("unexpected parenthesis");
    case mu::ecMISSING_PARENS:
        return QStringLiteral("a parenthesis is not closed");
    case mu::ecUNEXPECTED_FUN:
        return QStringLiteral("unexpected function \"%1\"").arg(token);
    case mu::ecTOO_MANY_PARAMS:
        return QStringLiteral("too many arguments for \"%1\"").arg(token);
    case mu::ecTOO_FEW_PARAMS:
        return QStringLiteral("too few arguments for \"%1\"").arg(token);
    default:
        return QString::fromStdString(error.GetMsg());
    }
}

} // namespace

std::vector<TColumnOut> ExpressionColumns(const GalaxySet& set, const std::vector<TExtraColumn>& extras)
{
    const int count = std::clamp<int>(set.GalaxyCount, 0, GalaxyCapacity);
    std::vector<int> all;
    for (int galaxy = 0; galaxy < count; ++galaxy)
        all.push_back(galaxy);
    std::vector<TColumnOut> columns;
    QHash<QString, bool> taken;
    const auto add = [&](TColumnOut column) {
        column.Name = IdentifierOf(column.Name);
        if (taken.contains(column.Name))
            return;
        taken.insert(column.Name, true);
        columns.push_back(std::move(column));
    };
    const std::vector<TColumnOut> table = GalaxyTableColumns(set, all, extras);
    // The table's own first, under their own names (GalaxyTableColumns parts repeated ones).
    for (std::size_t column = 0; column < extras.size(); ++column) {
        TColumnOut own = table[table.size() - extras.size() + column];
        own.Name = extras[column].Name;
        add(std::move(own));
    }
    TColumnOut names = table[0];
    names.Name = QStringLiteral("name");
    add(std::move(names));
    TColumnOut classes = table[4];
    classes.Name = QStringLiteral("class");
    add(std::move(classes));
    for (const TSetQuantity quantity : SetQuantities)
        add(QuantityColumn(SetQuantityValues(set, quantity)));
    return columns;
}

std::vector<int> GalaxiesWhere(const QString& expression, const std::vector<TColumnOut>& columns, int count)
{
    const std::vector<TToken> tokens = Tokens(expression);
    if (tokens.empty())
        throw TExpressionError(QStringLiteral("The expression is empty: write a condition, e.g. distance < 10"), 0);
    QHash<QString, const TColumnOut*> byName;
    for (const TColumnOut& column : columns)
        byName.insert(column.Name, &column);

    const auto tokenAt = [&tokens](std::ptrdiff_t index) -> const TToken* {
        return index >= 0 && index < std::ptrdiff_t(tokens.size()) ? &tokens[std::size_t(index)] : nullptr;
    };
    const auto isText = [&byName](const TToken* token) {
        return token && (token->Kind == TTokenKind::Text ||
                         (token->Kind == TTokenKind::Identifier && byName.contains(token->Text) &&
                          byName.value(token->Text)->IsText));
    };
    std::vector<const TColumnOut*> used;
    for (std::ptrdiff_t index = 0; index < std::ptrdiff_t(tokens.size()); ++index) {
        const TToken& token = tokens[std::size_t(index)];
        if (token.Kind == TTokenKind::Identifier) {
            const TToken* next = tokenAt(index + 1);
            if (next && next->Kind == TTokenKind::Operator && next->Text == QStringLiteral("("))
                continue; // a function: muparser's to know
            if (token.Text == QStringLiteral("_pi") || token.Text == QStringLiteral("_e"))
                continue;
            const TColumnOut* column = byName.value(token.Text);
            if (!column) {
                QStringList known;
                for (const TColumnOut& each : columns)
                    known.append(each.Name);
                throw TExpressionError(QStringLiteral("Unknown column \"%1\" %2; the columns are %3")
                                           .arg(token.Text, At(token.Start), known.join(QStringLiteral(", "))),
                                       token.Start + 1);
            }
            if (std::find(used.begin(), used.end(), column) == used.end())
                used.push_back(column);
        }
        if (!isText(&token))
            continue;
        // The comparison this text stands in: the operator beside it and the other side's text.
        const bool left = IsEquality(tokenAt(index + 1));
        const bool right = !left && IsEquality(tokenAt(index - 1));
        const std::ptrdiff_t other = left ? index + 2 : index - 2;
        const std::ptrdiff_t first = left ? index : other;
        const bool compared = (left || right) && isText(tokenAt(other)) &&
                              LeavesComparisonAlone(tokenAt(first - 1), true) &&
                              LeavesComparisonAlone(tokenAt(first + 3), false);
        if (!compared)
            throw TExpressionError(
                (token.Kind == TTokenKind::Text
                     ? QStringLiteral("The text \"%1\" %2 can only be compared, with == or !=, to a text column")
                     : QStringLiteral("\"%1\" %2 is a column of texts: compare it with == or != to a text in "
                                      "quotes, e.g. %1 == \"Spiral\""))
                    .arg(token.Text, At(token.Start)),
                token.Start + 1);
    }

    // Every text compared, by the number it is given; then the expression muparser reads, and where
    // its places lie in the expression as written.
    QHash<QString, double> numberOfText;
    const auto numberOf = [&numberOfText](const QString& text) {
        const auto found = numberOfText.constFind(text);
        if (found != numberOfText.constEnd())
            return *found;
        const double number = double(numberOfText.size());
        numberOfText.insert(text, number);
        return number;
    };
    std::vector<std::vector<double>> values;
    values.reserve(used.size());
    for (const TColumnOut* column : used) {
        if (!column->IsText) {
            values.push_back(column->Numbers);
        } else {
            std::vector<double> numbers;
            numbers.reserve(std::size_t(column->Texts.size()));
            for (const QString& text : column->Texts)
                numbers.push_back(numberOf(text));
            values.push_back(std::move(numbers));
        }
        values.back().resize(std::size_t(std::max(count, 1)), std::nan(""));
    }
    struct TReplaced {
        int Start, Length, WrittenStart, WrittenLength; // in muparser's text, then in the written one
    };
    std::vector<TReplaced> replaced;
    std::string parsed;
    int written = 0;
    for (const TToken& token : tokens) {
        parsed += expression.mid(written, token.Start - written).toStdString();
        written = token.Start + token.Length;
        if (token.Kind != TTokenKind::Text) {
            parsed += token.Text.toStdString();
            continue;
        }
        const std::string number = QString::number(numberOf(token.Text), 'f', 0).toStdString();
        replaced.push_back({int(parsed.size()), int(number.size()), token.Start, token.Length});
        parsed += number;
    }
    parsed += expression.mid(written).toStdString();
    const auto writtenPosition = [&replaced](int position) {
        int shift = 0;
        for (const TReplaced& each : replaced) {
            if (position < each.Start)
                break;
            if (position < each.Start + each.Length)
                return each.WrittenStart;
            shift += each.WrittenLength - each.Length;
        }
        return position + shift;
    };

    std::vector<double> results(std::size_t(std::max(count, 1)), 0);
    try {
        mu::Parser parser;
        for (std::size_t column = 0; column < used.size(); ++column)
            parser.DefineVar(used[column]->Name.toStdString(), values[column].data());
        parser.SetExpr(parsed);
        KeepEvaluationOnThisThread();
        parser.Eval(results.data(), std::max(count, 1));
        if (parser.GetNumResults() > 1)
            throw TExpressionError(QStringLiteral("The expression is a list separated by commas: write one "
                                                  "condition, joining conditions with && or ||"),
                                   0);
    } catch (const mu::Parser::exception_type& error) {
        // muparser places an error at the end one past the last character at times.
        const int position =
            error.GetPos() >= 0 ? std::min(writtenPosition(error.GetPos()), int(expression.size())) : -1;
        const QString where = position >= 0 ? QStringLiteral(" ") + At(position) : QString();
        throw TExpressionError(QStringLiteral("Syntax error%1: %2").arg(where, SyntaxText(error)), position + 1);
    }
    std::vector<int> galaxies;
    for (int galaxy = 0; galaxy < count; ++galaxy)
        if (const double result = results[std::size_t(galaxy)]; result != 0 && !std::isnan(result))
            galaxies.push_back(galaxy);
    return galaxies;
}
