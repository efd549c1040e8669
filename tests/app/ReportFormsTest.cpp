// The forms of the lumetra report read as what they are: each figure's label
// says which percent flicker, flicker index, CCT or Duv it is, in the text,
// the JSON and the CSV; CSV rows say which spectrum of a file they belong
// to, and --wide gives one row per spectrum; the library's debug messages
// stay off unless asked for.

#include "ProgramRun.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

// Without the program (LUMETRA_BUILD_APP=OFF) there is nothing to run.
#ifdef LUMETRA_APP_PATH
namespace {

using LumetraTest::CaseName;
using LumetraTest::runProgram;

const std::string kSamples = LUMETRA_SOURCE_DIR "/data/samples/";

std::string quoted(const QString &path)
{
    return "'" + path.toStdString() + "'";
}

// A file in scratch holding text.
QString writeFile(const QTemporaryDir &scratch, const char *name, const QByteArray &text)
{
    const QString path = scratch.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// What a shell command writes to its standard output.
std::string capture(const std::string &command)
{
    std::string output;
    if (std::FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The standard output of a run (standard error dropped).
std::string runQuiet(const std::string &arguments)
{
    return capture("'" LUMETRA_APP_PATH "' " + arguments + " 2>/dev/null");
}

// The fields of a CSV line, quoted fields unquoted.
QStringList csvFields(const QString &line)
{
    QStringList fields{QString()};
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
            fields.last() += line[++i];
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}

QJsonObject figureOf(const std::string &json, int input, const char *section, const char *key)
{
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    return root.value(QStringLiteral("inputs"))
        .toArray()
        .at(input)
        .toObject()
        .value(QStringLiteral("sections"))
        .toObject()
        .value(QLatin1String(section))
        .toObject()
        .value(QStringLiteral("figures"))
        .toObject()
        .value(QLatin1String(key))
        .toObject();
}

// The CSV line of section and figure (by their columns).
QStringList csvRow(const std::string &csv, const char *section, const char *figure)
{
    for (const QString &line : QString::fromStdString(csv).split(QLatin1Char('\n'))) {
        const QStringList fields = csvFields(line);
        if (fields.size() >= 10 && fields[2] == QLatin1String(section) && fields[3] == QLatin1String(figure))
            return fields;
    }
    return {};
}

struct LabelCase {
    const char *name;
    const char *arguments; // before the sample file
    const char *file;
    const char *section;
    const char *key;
    const char *label;
};

class FigureLabel : public testing::TestWithParam<LabelCase>
{};

// The two percent-flicker and flicker-index figures of one report, and the
// two CCTs and Duvs, each labelled by its method in every form.
TEST_P(FigureLabel, NamesItsMethodInTextJsonAndCsv)
{
    const LabelCase &c = GetParam();
    const std::string arguments = std::string(c.arguments) + kSamples + c.file;
    const std::string text = runQuiet(arguments);
    EXPECT_NE(text.find(std::string("\n  ") + c.label + " "), std::string::npos) << text;
    const QJsonObject figure = figureOf(runQuiet("--format json " + arguments), 0, c.section, c.key);
    EXPECT_EQ(figure.value(QStringLiteral("label")).toString(), QString::fromUtf8(c.label));
    const QStringList row = csvRow(runQuiet("--format csv " + arguments), c.section, c.key);
    ASSERT_EQ(row.size(), 10);
    EXPECT_EQ(row[9], QString::fromUtf8(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Report, FigureLabel,
    testing::Values(
        LabelCase{"PercentFlicker", "--flicker ", "led_mains_ripple.csv", "flicker", "percent_flicker",
                  "percent flicker (cycle mean)"},
        LabelCase{"FlickerIndex", "--flicker ", "led_mains_ripple.csv", "flicker", "flicker_index",
                  "flicker index (midpoint level)"},
        LabelCase{"IesPercentFlicker", "--flicker ", "led_mains_ripple.csv", "flicker_standards", "ies_percent_flicker",
                  "percent flicker (IES)"},
        LabelCase{"IesFlickerIndex", "--flicker ", "led_mains_ripple.csv", "flicker_standards", "ies_flicker_index",
                  "flicker index (IES, mean level)"},
        LabelCase{"CctOhno", "", "cie_illuminant_d65.spd", "colorimetry", "cct_ohno2014", "CCT (Ohno 2014)"},
        LabelCase{"DuvOhno", "", "cie_illuminant_d65.spd", "colorimetry", "duv_ohno2014", "Duv (Ohno 2014)"},
        LabelCase{"CctRobertson", "", "cie_illuminant_d65.spd", "colorimetry", "cct_robertson_table",
                  "CCT (Robertson table)"},
        LabelCase{"DuvRobertson", "", "cie_illuminant_d65.spd", "colorimetry", "duv_robertson_table",
                  "Duv (Robertson table)"}),
    CaseName());

// The accurate CCT leads; the table search follows it, and the old keys
// stay in the JSON as aliases that say so (not in the text).
TEST(Report, LeadsWithOhnoAndKeepsTheOldKeysAsAliases)
{
    const std::string d65 = kSamples + "cie_illuminant_d65.spd";
    const std::string text = runQuiet(d65);
    const size_t ohno = text.find("CCT (Ohno 2014)");
    const size_t table = text.find("CCT (Robertson table)");
    ASSERT_NE(ohno, std::string::npos);
    ASSERT_NE(table, std::string::npos);
    EXPECT_LT(ohno, table);
    EXPECT_EQ(text.find("\n  CCT  "), std::string::npos) << "an unlabelled CCT in\n" << text;
    // The page shows each figure once.
    QTemporaryDir scratch;
    const QString page = scratch.filePath(QStringLiteral("page.html"));
    runQuiet("--html " + quoted(page) + " " + d65);
    QFile html(page);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_EQ(html.readAll().count("<td>CCT (Robertson table)</td>"), 1);
    const std::string json = runQuiet("--format json " + d65);
    for (const char *old : {"cct", "duv"}) {
        const QJsonObject alias = figureOf(json, 0, "colorimetry", old);
        const QString key = QLatin1String(old) + QStringLiteral("_robertson_table");
        EXPECT_EQ(alias.value(QStringLiteral("alias_of")).toString(), key);
        EXPECT_EQ(alias.value(QStringLiteral("value")),
                  figureOf(json, 0, "colorimetry", qPrintable(key)).value(QStringLiteral("value")));
    }
}

// A figure without a value prints its label, as every other row does.
TEST(Report, NoneRowsPrintTheirLabels)
{
    QTemporaryDir scratch;
    const QString dark = writeFile(scratch, "dark.csv", "nm,v\n380,0\n480,0\n580,0\n680,0\n780,0\n");
    const std::string text = runProgram(quoted(dark)).output;
    for (const char *label : {"\n  u' ", "\n  v' ", "\n  CCT (Ohno 2014) ", "\n  dominant wavelength "})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in\n" << text;
    for (const char *key : {"u_prime", "v_prime", "cct_ohno2014", "dominant_wavelength"})
        EXPECT_EQ(text.find(key), std::string::npos) << key << " in\n" << text;
}

// Three measurement columns: every CSV row says which of them it is.
TEST(Report, CsvRowsCarryTheSpectrumsNameAndIndex)
{
    QTemporaryDir scratch;
    QByteArray table("nm,lamp a,lamp b,lamp c\n");
    for (int w = 380; w <= 780; w += 10)
        table += QByteArray::number(w) + ",1," + QByteArray::number(w / 400.0) + ',' + QByteArray::number(800.0 / w)
            + '\n';
    const QString path = writeFile(scratch, "three.csv", table);
    const std::string csv = runQuiet("--format csv " + quoted(path));
    const QList<QByteArray> lines = QByteArray::fromStdString(csv).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QByteArray("input,kind,section,figure,value,unit,note,name,index,label"));
    QStringList seen;
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QStringList fields = csvFields(QString::fromUtf8(lines[i]));
        ASSERT_EQ(fields.size(), 10) << lines[i].constData();
        const QString id = fields[7] + QLatin1Char('#') + fields[8];
        if (!seen.contains(id))
            seen << id;
    }
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("three: lamp a#1"), QStringLiteral("three: lamp b#2"),
                           QStringLiteral("three: lamp c#3")}));
}

// --wide: one row per spectrum, one column per figure, units in the header.
TEST(Report, WideCsvHasOneRowPerSpectrum)
{
    const std::string csv = runQuiet(
        "--format csv --wide " + kSamples + "cie_illuminant_a.spd " + kSamples + "cie_illuminant_d65.spd");
    const QList<QByteArray> lines = QByteArray::fromStdString(csv).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << csv;
    const QList<QByteArray> head = lines[0].split(',');
    const int cct = head.indexOf("colorimetry.cct_ohno2014 (K)");
    ASSERT_GE(cct, 0) << lines[0].constData();
    EXPECT_EQ(head.indexOf("colorimetry.cct (K)"), -1) << "an alias in the wide form";
    EXPECT_GE(head.indexOf("cri.R[14]"), 0);
    EXPECT_GE(head.indexOf("fidelity.Rf_h[16]"), 0);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(lines[i].split(',').size(), head.size()) << lines[i].constData();
    // CIE illuminant A is the Planckian radiator at 2856 K (CIE 15:2004).
    EXPECT_NEAR(lines[1].split(',').at(cct).toDouble(), 2856.0, 1.0);
    EXPECT_EQ(runProgram("--wide").exitCode, 2);
}

struct QuietCase {
    const char *name;
    const char *environment;
    const char *option;
    bool shown;
};

class DebugMessages : public testing::TestWithParam<QuietCase>
{};

// The step marking's "Noise iterations N" reaches standard error only when
// --verbose or QT_LOGGING_RULES asks for it.
TEST_P(DebugMessages, StayOffUnlessAskedFor)
{
    const QuietCase &c = GetParam();
    const std::string command = std::string(c.environment) + " '" LUMETRA_APP_PATH "' " + c.option + " --response "
        + kSamples + "display_step.csv 2>&1 >/dev/null";
    const std::string output = capture(command);
    EXPECT_EQ(output.find("Noise iterations") != std::string::npos, c.shown) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Program, DebugMessages,
    testing::Values(QuietCase{"Default", "env -u QT_LOGGING_RULES", "", false},
                    QuietCase{"Verbose", "env -u QT_LOGGING_RULES", "--verbose", true},
                    QuietCase{"LoggingRules", "env 'QT_LOGGING_RULES=lumetra.*.debug=true'", "", true},
                    QuietCase{"OtherRules", "env QT_LOGGING_RULES=qt.*=false", "", false}),
    CaseName());

} // namespace
#endif // LUMETRA_APP_PATH
