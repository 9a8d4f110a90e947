// The units file compiled into the model: its registered lines, read back by their grammar;
// conversions along its links; names that read as expressions of its other units; its
// sizes against GNU units; and the runtime's units database made from it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/pack_system.h"
#include "support/scratch_dir.h"
#include "tables/units/unit_conversion.h"
#include "tables/units/units_database.h"

namespace {

using Dims = std::array<int, 7>;

struct Domain {
    std::string name;  // text between '#' and '[', trailing blank included
    Dims dims{};
    std::string base;
    std::string link;  // link unit of the base line, empty when none
    double linkScale = 1, linkOffset = 0;
};

struct FileUnit {
    std::string name;
    int domain;
    double scale, offset;
    std::string line;
    bool plain;  // factor of '*' and one number
};

struct UnitsFile {
    std::vector<Domain> domains;
    std::vector<FileUnit> units;
    const FileUnit* Find(const std::string& name) const {
        for (const FileUnit& u : units)
            if (u.name == name) return &u;
        return nullptr;
    }
};

// Numbers and M_PI joined by '*' and '/', left to right.
bool Product(const std::string& text, double* value) {
    size_t at = 0;
    double result = 1;
    char op = '*';
    while (at < text.size()) {
        double term;
        if (text.compare(at, 4, "M_PI") == 0) {
            term = 3.141592653589793;
            at += 4;
        } else {
            char* end = nullptr;
            term = std::strtod(text.c_str() + at, &end);
            if (end == text.c_str() + at) return false;
            at = static_cast<size_t>(end - text.c_str());
        }
        result = op == '*' ? result * term : result / term;
        if (at == text.size()) break;
        op = text[at++];
        if (op != '*' && op != '/') return false;
    }
    *value = result;
    return true;
}

// '*E' or '/E' for the scale, then '+O' or '-O' for the offset; a sign right after an
// exponent's 'e' belongs to its number.
bool Factor(const std::string& f, double* scale, double* offset) {
    size_t cut = std::string::npos;
    for (size_t i = 1; i < f.size(); ++i)
        if ((f[i] == '+' || f[i] == '-') && f[i - 1] != 'e' && f[i - 1] != 'E') {
            cut = i;
            break;
        }
    const std::string scalePart = f.substr(0, cut);
    if (scalePart.empty() || (scalePart[0] != '*' && scalePart[0] != '/')) return false;
    if (!Product("1" + scalePart, scale)) return false;
    *offset = 0;
    if (cut != std::string::npos) {
        double o;
        if (!Product(f.substr(cut + 1), &o)) return false;
        *offset = f[cut] == '-' ? -o : o;
    }
    return true;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

UnitsFile Parse(const std::vector<std::string>& lines) {
    UnitsFile file;
    bool expectBase = false;
    for (const std::string& line : lines) {
        if (line[0] == '#') {
            Domain d;
            const auto open = line.find('[');
            d.name = line.substr(1, open == std::string::npos ? std::string::npos : open - 1);
            if (open != std::string::npos) {
                int k = 0;
                std::istringstream in(line.substr(open + 1));
                for (char sep; k < 7 && in >> d.dims[k]; ++k) in >> sep;
                EXPECT_EQ(k, 7) << line;
            }
            file.domains.push_back(d);
            expectBase = true;
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        Domain& d = file.domains.back();
        const int domain = static_cast<int>(file.domains.size()) - 1;
        if (expectBase) {
            expectBase = false;
            d.base = f[0];
            if (f.size() >= 4) {
                d.link = f[2];
                EXPECT_TRUE(Factor(f[3], &d.linkScale, &d.linkOffset)) << line;
            }
            file.units.push_back({f[0], domain, 1, 0, line, false});
            continue;
        }
        EXPECT_TRUE(f.size() == 4 || f.size() == 6) << line;
        EXPECT_EQ(f[1], "->") << line;
        EXPECT_EQ(f[2], d.base) << line;
        std::string name = f[0];
        if (name.front() == '<') name = name.substr(1, name.size() - 2);
        FileUnit u{name, domain, 1, 0, line, false};
        EXPECT_TRUE(Factor(f[3], &u.scale, &u.offset)) << line;
        char* end = nullptr;
        u.plain = f[3][0] == '*' && std::strtod(f[3].c_str() + 1, &end) > 0 && *end == '\0';
        file.units.push_back(u);
    }
    return file;
}

const UnitsFile& Embedded() {
    static const UnitsFile file = Parse(std::vector<std::string>(UnitTable, UnitTable + kUnitTableLineCount));
    return file;
}

// A conversion as the units database makes one between two units it holds: within a
// domain, or along the link of the source's domain into the target's domain.
struct Conversion {
    bool ok;
    double scale, offset;
    std::string fromDomain, toDomain;
};
Conversion Convert(const UnitsFile& file, const std::string& from, const std::string& to) {
    const FileUnit* a = file.Find(from);
    const FileUnit* b = file.Find(to);
    if (a == nullptr || b == nullptr) return {false, 0, 0, "", ""};
    bool sameDomain = false;
    for (int d = 0; d < static_cast<int>(file.domains.size()); ++d) {
        bool hasA = false, hasB = false;
        for (const FileUnit& u : file.units)
            if (u.domain == d) hasA |= u.name == from, hasB |= u.name == to;
        sameDomain |= hasA && hasB;
    }
    if (sameDomain) return {true, a->scale / b->scale, (a->offset - b->offset) / b->scale, "", ""};
    const Domain& source = file.domains[a->domain];
    const FileUnit* link = source.link.empty() ? nullptr : file.Find(source.link);
    if (link != nullptr && link->domain == b->domain) {
        const double s = source.linkScale, r = source.linkOffset;
        return {true, a->scale * s / b->scale, (r + s * a->offset - b->offset) / b->scale, "", ""};
    }
    return {false, 0, 0, source.name, file.domains[b->domain].name};
}

// A name as an expression of the file's other units, resolved the way the database resolves
// a name it lacks: tokens (runs without '(', ')', '*', '/'; digit runs are powers), each a
// unit, an SI-prefixed unit or the product of two resolvable parts.
class Resolver {
public:
    Resolver(const UnitsFile& file, const std::string& without) : file_(file), without_(without) {}

    std::optional<std::pair<double, Dims>> Token(const std::string& t, int depth = 0) const {
        for (const FileUnit& u : file_.units)
            if (u.name == t && u.name != without_) return std::pair{u.scale, file_.domains[u.domain].dims};
        if (depth > 6) return std::nullopt;
        static const std::vector<std::pair<std::string, double>> prefixes = {
            {"da", 10},    {"T", 1e12}, {"G", 1e9}, {"M", 1e6},  {"k", 1e3},   {"h", 100},
            {"p", 1e-12}, {"n", 1e-9}, {"d", 0.1}, {"c", 0.01}, {"m", 1e-3}, {"u", 1e-6}};
        for (const auto& [p, f] : prefixes) {
            if (p == "da" && t.size() <= 2) continue;
            if (t.size() <= p.size() || t.compare(0, p.size(), p) != 0) continue;
            if (p == "h" && t[1] == 'r') break;
            if (auto r = Token(t.substr(p.size()), depth + 1)) return std::pair{f * r->first, r->second};
            if (p == "d") return std::nullopt;
        }
        for (size_t cut = t.size() - 1; cut > 0; --cut) {
            auto a = Token(t.substr(0, cut), depth + 1);
            auto b = Token(t.substr(cut), depth + 1);
            if (a && b) {
                Dims d;
                for (int k = 0; k < 7; ++k) d[k] = a->second[k] + b->second[k];
                return std::pair{a->first * b->first, d};
            }
        }
        return std::nullopt;
    }

    std::optional<std::pair<double, Dims>> Expression(const std::string& text) {
        text_ = text;
        at_ = 0;
        ok_ = true;
        auto v = Product();
        if (!ok_ || at_ != text_.size()) return std::nullopt;
        return v;
    }

private:
    std::pair<double, Dims> Primary() {
        std::pair<double, Dims> v{1, {}};
        if (at_ < text_.size() && text_[at_] == '(') {
            ++at_;
            v = Product();
            if (at_ >= text_.size() || text_[at_] != ')') ok_ = false;
            ++at_;
        } else {
            const size_t start = at_;
            while (at_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[at_]))) ++at_;
            if (auto r = Token(text_.substr(start, at_ - start)); r && at_ > start)
                v = *r;
            else
                ok_ = false;
        }
        if (text_.compare(at_, 2, "**") == 0) {
            at_ += 2;
            size_t used = 0;
            const int n = std::stoi(text_.substr(at_), &used);
            at_ += used;
            v.first = std::pow(v.first, n);
            for (int& e : v.second) e *= n;
        }
        return v;
    }
    std::pair<double, Dims> Product() {
        auto v = Primary();
        while (ok_ && at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '/')) {
            const char op = text_[at_++];
            const auto w = Primary();
            v.first = op == '*' ? v.first * w.first : v.first / w.first;
            for (int k = 0; k < 7; ++k) v.second[k] += op == '*' ? w.second[k] : -w.second[k];
        }
        return v;
    }

    const UnitsFile& file_;
    std::string without_;
    std::string text_;
    size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace

TEST_F(PackSystemTest, UnitsFileRegisteredWholeUnderTheDataDirectoryName) {
    ModelRegisterData();
    const std::vector<std::string> lines = StoredLines("$VEX/VEX.units");
    ASSERT_EQ(lines.size(), 577u);
    EXPECT_EQ(lines.front(), "#dimensionless [0,0,0,0,0,0,0]");
    EXPECT_EQ(lines.back(), "<lb/lbf/h> -> kg/N/s *4.5359237e-1/4.448221615260500/3600.0");
    for (int k = 0; k < kUnitTableLineCount; ++k) EXPECT_EQ(lines[k], UnitTable[k]);
    EXPECT_EQ(StoredLines("$VEX/VEX.units", 1).size(), 577u - 81u);  // without the headers
    EXPECT_EQ(Captured().all, "");
}

TEST(PackUnitsFile, LinesFollowTheGrammar) {
    const UnitsFile& file = Embedded();
    int headers = 0, bases = 0, withOffset = 0;
    for (int k = 0; k < kUnitTableLineCount; ++k) {
        const std::string line = UnitTable[k];
        EXPECT_TRUE(!line.empty() && line.front() != ' ' && line.back() != ' ') << k;
        EXPECT_EQ(line.find("  "), std::string::npos) << line;
        headers += line[0] == '#';
    }
    for (const Domain& d : file.domains) {
        bases += !d.base.empty();
        withOffset += d.linkOffset != 0;
    }
    for (const FileUnit& u : file.units) withOffset += u.offset != 0;
    EXPECT_EQ(headers, 81);
    EXPECT_EQ(bases, 80);
    EXPECT_EQ(file.units.size(), 496u);
    EXPECT_EQ(withOffset, 5);
    // Names in brackets define the bare name; eight rotary names stand in two domains.
    EXPECT_NE(file.Find("bar"), nullptr);
    EXPECT_EQ(file.domains[file.Find("rpm")->domain].name, "frequency ");
    EXPECT_EQ(file.domains[file.Find("J")->domain].name, "work or energy or heat ");
    EXPECT_EQ(file.domains[19].name, "fluid bulk modulus (see hyd/pneu pressure)");
    EXPECT_TRUE(file.domains[19].base.empty());
}

TEST(PackUnitsFile, ConversionsWithinDomainsAndAlongLinks) {
    const UnitsFile& file = Embedded();
    struct Case {
        const char* from;
        const char* to;
        double scale, offset;
    };
    const double psi = 6894.757293168361;
    for (const Case& c : {Case{"degC", "K", 1, 273.15}, Case{"degF", "K", 5.0 / 9.0, 273.15 - 160.0 / 9.0},
                          Case{"K", "degF", 1.8, -459.67}, Case{"bar", "barA", 1, 1.013},
                          Case{"barA", "psi", 1e5 / psi, -1.013e5 / psi}, Case{"Hz", "rpm", 60, 0}}) {
        const Conversion conversion = Convert(file, c.from, c.to);
        ASSERT_TRUE(conversion.ok) << c.from << " to " << c.to;
        EXPECT_NEAR(conversion.scale, c.scale, 1e-12 * std::fabs(c.scale)) << c.from << " to " << c.to;
        EXPECT_NEAR(conversion.offset, c.offset, 1e-12 * std::max(1.0, std::fabs(c.offset))) << c.from << " to " << c.to;
    }
    const Conversion refused = Convert(file, "J", "Nm");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.fromDomain, "work or energy or heat ");
    EXPECT_EQ(refused.toDomain, "rotary torque ");
}

TEST(PackUnitsFile, NamesThatReadAsExpressionsHaveTheirExpressionsSize) {
    const UnitsFile& file = Embedded();
    // Lines kept as the file gives them although their names say otherwise: food calories,
    // the gauge psi without offset, and in**3/rev with a cubic inch 4e-9 off.
    const std::set<std::string> differ = {"cal/kg", "cal/g", "psig", "in**3/rev"};
    // A unit in its own right whose name also reads as an expression: a nautical mile is no
    // nanomile.
    const std::set<std::string> notAnExpression = {"nmi"};
    int checked = 0;
    for (const FileUnit& u : file.units) {
        if (differ.count(u.name) || notAnExpression.count(u.name)) continue;
        Resolver resolver(file, u.name);
        const auto r = resolver.Expression(u.name);
        if (!r || r->second != file.domains[u.domain].dims) continue;
        EXPECT_NEAR(r->first / u.scale, 1, 1e-9) << u.line;
        ++checked;
    }
    EXPECT_EQ(checked, 342);
    // Samples of what is covered.
    Resolver resolver(file, "Btu/h");
    EXPECT_NEAR(resolver.Expression("Btu/h")->first, 1055.0559 / 3600, 1e-15);
}

TEST(PackUnitsFile, SizesAgreeWithGnuUnits) {
    if (std::system("command -v units >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU units is not installed";
    const UnitsFile& file = Embedded();
    // Our tokens in GNU units' names (h is Planck's constant there, rad a dose, cal 4.184 J).
    static const std::map<std::string, std::string> token = {
        {"h", "hr"}, {"rad", "radian"}, {"cal", "cal_IT"}, {"kcal", "kcal_IT"}, {"Btu", "btu"},
        {"degC", "K"}, {"degK", "K"}, {"degRe", "degreaumur"}, {"Ohm", "ohm"}, {"mOhm", "milliohm"},
        {"kOhm", "kiloohm"}, {"MOhm", "megaohm"}, {"Ohmm", "ohm*m"}, {"Ohmcm", "ohm*cm"}, {"mOhmm", "milliohm*m"},
        {"kOhmm", "kiloohm*m"}, {"MOhmm", "megaohm*m"}, {"Arms", "A"}, {"mArms", "mA"}, {"uArms", "uA"},
        {"kArms", "kA"}, {"Vrms", "V"}, {"mVrms", "mV"}, {"uVrms", "uV"}, {"kVrms", "kV"}, {"MVrms", "MV"},
        {"VA", "V*A"}, {"mVA", "mV*A"}, {"uVA", "uV*A"}, {"kVA", "kV*A"}, {"MVA", "MV*A"}, {"Vs", "V*s"},
        {"As", "A*s"}, {"Ws", "W*s"}, {"kWs", "kW*s"}, {"Wh", "W*hr"}, {"Whr", "W*hr"}, {"kWh", "kW*hr"},
        {"kWhr", "kW*hr"}, {"Nm", "N*m"}, {"daNm", "daN*m"}, {"kNm", "kN*m"}, {"Ncm", "N*cm"}, {"Nmm", "N*mm"},
        {"Ns", "N*s"}, {"Pas", "Pa*s"}, {"lbfft", "lbf*ft"}, {"lbfin", "lbf*in"}, {"ftlbf", "ft*lbf"},
        {"hph", "hp*hr"}, {"kpm", "kp*m"}, {"kgm", "kg*m"}, {"gm", "g*m"}, {"kgcm", "kg*cm"}, {"gcm", "g*cm"},
        {"kgmm", "kg*mm"}, {"gmm", "g*mm"}, {"lbft", "lb*ft"}, {"lbin", "lb*in"}, {"slugin", "slug*in"},
        {"USgal", "usgallon"}, {"UKgal", "brgallon"}, {"USpt", "uspint"}, {"UKpt", "brpint"}, {"USfloz", "usfloz"},
        {"UKfloz", "brfloz"}, {"NM", "nauticalmile"}, {"nmi", "nauticalmile"}, {"uin", "microinch"},
        {"um", "micrometer"}, {"us", "microsecond"}, {"Mx", "maxwell"}, {"Gs", "gauss"}, {"Gamma", "nT"},
        {"Oe", "oersted"}, {"At", "A"}, {"kAt", "kA"}, {"uWb", "microweber"}, {"P", "poise"}, {"cP", "centipoise"},
        {"St", "stokes"}, {"cSt", "centistokes"}, {"grad", "grade"}, {"inAq", "inH2O"}, {"inAqA", "inH2O"},
        {"PaA", "Pa"}, {"barA", "bar"}, {"mbarA", "mbar"}, {"kPaA", "kPa"}, {"MPaA", "MPa"}, {"psiA", "psi"},
        {"psig", "psi"}, {"mmHgA", "mmHg"}, {"inHgA", "inHg"}, {"torrA", "torr"}, {"dyn", "dyne"},
        {"ozf", "(oz*gravity)"}, {"gn", "gravity"}, {"therm", "(1e5*btu)"}, {"pu", "1"}, {"perunit", "1"},
        {"permill", "0.001"}, {"fraction", "1"}, {"fins", "1"}, {"gpm", "(usgallon/min)"}, {"rev", "revolution"},
    };
    // Kept as the file gives them, against other definitions there: calendar month and year,
    // food calories. No GNU equivalent: met.
    const std::set<std::string> skipped = {"month", "year", "cal/kg", "cal/g", "met"};
    auto gnu = [&](const std::string& name) {
        std::string out;
        for (size_t i = 0; i < name.size();) {
            if (std::isalpha(static_cast<unsigned char>(name[i]))) {
                size_t j = i;
                while (j < name.size() && std::isalpha(static_cast<unsigned char>(name[j]))) ++j;
                const std::string t = name.substr(i, j - i);
                const auto m = token.find(t);
                out += m != token.end() ? m->second : t;
                i = j;
            } else if (name.compare(i, 2, "**") == 0) {
                out += "^";
                i += 2;
            } else {
                out += name[i++];
            }
        }
        // The leakage domain's "m**4/s/kg" means m**4 s/kg.
        return name == "m**4/s/kg" ? std::string("m^4*s/kg") : out;
    };
    std::vector<const FileUnit*> checked;
    std::string input;
    for (const FileUnit& u : file.units) {
        if (!u.plain || skipped.count(u.name)) continue;
        checked.push_back(&u);
        input += gnu(u.name) + "\n" + gnu(file.domains[u.domain].base) + "\n";
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vex_units_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path in = dir / "pairs.txt";
    std::ofstream(in) << input;
    const std::string command = "units -t -q -o %.17g < '" + in.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> results;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        results.push_back(line);
    }
    pclose(pipe);
    std::filesystem::remove_all(dir);
    ASSERT_GE(results.size(), checked.size());
    for (size_t k = 0; k < checked.size(); ++k) {
        const FileUnit& u = *checked[k];
        char* end = nullptr;
        const double reference = std::strtod(results[k].c_str(), &end);
        ASSERT_TRUE(end != results[k].c_str() && *end == '\0')
            << u.line << ": GNU units says '" << results[k] << "' for " << gnu(u.name);
        // Exact definitions agree to rounding. Sizes that rest on the file's own Btu or
        // horsepower differ from GNU's by up to 5e-8, and GNU derives the oersted (1000/4pi A/m
        // here) from the measured vacuum permeability.
        const bool approximate = u.name.find("Btu") != std::string::npos || u.name.find("hp") != std::string::npos ||
                                 u.name == "therm" || u.name == "Oe";
        EXPECT_NEAR(u.scale / reference, 1, approximate ? 1e-6 : 1e-12) << u.line << " against " << reference;
    }
    EXPECT_GT(checked.size(), 330u);
}

namespace {

// The runtime's units database with nothing on disk: a working directory without a units
// file and no tool directory, so that the model's registered copy is what it reads.
class PackUnitsDatabaseTest : public PackSystemTest {
protected:
    void SetUp() override {
        PackSystemTest::SetUp();
        ASSERT_TRUE(scratch.ok());
        inScratch.emplace(scratch.path());
        std::filesystem::create_directory(scratch / "tool");
        setenv("VEX", (scratch / "tool").c_str(), 1);
        ModelRegisterData();
        CaptureOutput();
    }
    void TearDown() override {
        PackSystemTest::TearDown();
        inScratch.reset();
    }
    ScratchDir scratch;
    std::optional<WorkingDir> inScratch;
};

}  // namespace

TEST_F(PackUnitsDatabaseTest, TheRuntimeReadsTheEmbeddedFileWhole) {
    EnsureUnitsLoaded("$VEX");
    EXPECT_EQ(Captured().all, "");
    const UnitsDatabase* database = GetUnitsDatabase();
    ASSERT_NE(database, nullptr);
    const UnitsFile& file = Embedded();
    // Every domain, in the file's order, with its exponents, its base and its link; every
    // unit in its domain with the scale and offset its line gives.
    const UnitDomain* domain = database->domains;
    std::size_t units = 0;
    for (std::size_t d = 0; d < file.domains.size(); ++d, domain = domain->next) {
        const Domain& expected = file.domains[d];
        ASSERT_NE(domain, nullptr) << "domain " << d << " " << expected.name;
        EXPECT_EQ(domain->name, expected.name);
        EXPECT_EQ(Dims(std::to_array(domain->exponents)), expected.dims) << expected.name;
        if (expected.base.empty()) {
            EXPECT_EQ(domain->baseUnit, nullptr) << expected.name;
        } else {
            ASSERT_NE(domain->baseUnit, nullptr) << expected.name;
            EXPECT_EQ(domain->baseUnit->name, expected.base) << expected.name;
            EXPECT_EQ(domain->baseUnit->referenceName, expected.link) << expected.name;
            EXPECT_NEAR(domain->baseUnit->referenceScale, expected.linkScale, 1e-15 * expected.linkScale)
                << expected.name;
            EXPECT_EQ(domain->baseUnit->referenceOffset, expected.linkOffset) << expected.name;
        }
        std::size_t inDomain = 0;
        for (const ::Unit* u = domain->units; u != nullptr; u = u->next) ++inDomain;
        std::size_t given = 0;
        for (const auto& u : file.units) {
            if (u.domain != static_cast<int>(d)) continue;
            ++given;
            const ::Unit* read = FindUnitInDomain(domain, u.name.c_str());
            ASSERT_NE(read, nullptr) << u.line;
            EXPECT_NEAR(read->scale, u.scale, 1e-15 * std::fabs(u.scale)) << u.line;
            EXPECT_NEAR(read->offset, u.offset, 1e-12 * std::fabs(u.offset)) << u.line;
        }
        EXPECT_EQ(inDomain, given) << expected.name;
        units += inDomain;
    }
    EXPECT_EQ(domain, nullptr);
    EXPECT_EQ(units, 496u);
}

// Conversions between the units the model's tables and libraries name and other units of
// their quantities (lines of the file, prefixed names and compounds) against the units'
// definitions, and against GNU units where it is installed.
TEST_F(PackUnitsDatabaseTest, ConversionsOfTheModelsUnitsHaveTheirDefinedFactors) {
    struct Case {
        const char* given;
        const char* wanted;
        double scale, offset;   // wanted = given x scale + offset, from the definitions
        const char* gnuGiven;   // %s stands for the value of a unit with an offset
        const char* gnuWanted;
    };
    const Case cases[] = {
        {"degC", "K", 1, 273.15, "tempC(%s)", "K"},
        {"K", "degC", 1, -273.15, "tempK(%s)", "tempC"},
        {"degF", "degC", 5.0 / 9.0, -160.0 / 9.0, "tempF(%s)", "tempC"},
        {"W/m/degC", "W/m/K", 1, 0, "W/m/K", "W/m/K"},
        {"percent", "fraction", 0.01, 0, "percent", "1"},
        {"kWh", "J", 3.6e6, 0, "kW*hr", "J"},
        {"Ah", "C", 3600, 0, "A*hr", "C"},
        {"mAh", "C", 3.6, 0, "mA*hr", "C"},
        {"week", "s", 604800, 0, "week", "s"},
        {"h", "s", 3600, 0, "hr", "s"},
        {"mOhm", "Ohm", 1e-3, 0, "milliohm", "ohm"},
        {"uF", "F", 1e-6, 0, "uF", "F"},
        {"kW", "W", 1e3, 0, "kW", "W"},
        {"mV/K", "V/K", 1e-3, 0, "mV/K", "V/K"},
        {"kJ/kg/K", "J/kg/K", 1e3, 0, "kJ/kg/K", "J/kg/K"},
        {"J/g/K", "J/kg/K", 1e3, 0, "J/g/K", "J/kg/K"},
        {"g/cm**3", "kg/m**3", 1e3, 0, "g/cm^3", "kg/m^3"},
        {"kJ/mol", "J/mol", 1e3, 0, "kJ/mol", "J/mol"},
        {"mm**2", "m**2", 1e-6, 0, "mm^2", "m^2"},
    };
    for (const Case& c : cases) {
        double scale = 0, offset = 0;
        ASSERT_EQ(ConvertUnit(c.given, c.wanted, &scale, &offset), 1) << c.given << " -> " << c.wanted
                                                                        << Captured().all;
        EXPECT_NEAR(scale, c.scale, 1e-14 * c.scale) << c.given << " -> " << c.wanted;
        EXPECT_NEAR(offset, c.offset, 1e-12 * std::max(1.0, std::fabs(c.offset))) << c.given << " -> " << c.wanted;
    }
    EXPECT_EQ(Captured().all, "");
    // Table values as the readers convert them: the model's own units (% of charge, degC)
    // stay as they are, a temperature axis in K takes the offset.
    double axis[3] = {-0.467, 9.519, 44.103};
    EXPECT_EQ(ConvertTableValues("%", "%", axis, 3, "axis 1", 0), 0);
    EXPECT_EQ(ConvertTableValues("degC", "degC", axis, 3, "axis 2", 0), 0);
    EXPECT_EQ(axis[0], -0.467);
    EXPECT_EQ(ConvertTableValues("degC", "K", axis, 3, "axis 2", 0), 1);
    EXPECT_NEAR(axis[0], 272.683, 1e-12);
    EXPECT_NEAR(axis[2], 317.253, 1e-12);
    EXPECT_EQ(Captured().all, "");
    // Quantities the file keeps apart are not converted.
    double scale = 0, offset = 0;
    EXPECT_EQ(ConvertUnit("J", "Nm", &scale, &offset), 0);
    EXPECT_EQ(Captured().err, "Unit domains 'work or energy or heat ' and 'rotary torque ' are not compatible.\n");

    if (std::system("command -v units >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU units is not installed";
    // GNU units answers each (have, want) pair of lines with one value: the wanted value at
    // given 0 and 1 gives the offset and the scale.
    std::string input;
    for (const Case& c : cases) {
        for (const char* value : {"0", "1"}) {
            const std::string given = c.gnuGiven;
            const std::size_t mark = given.find("%s");
            input += (mark != std::string::npos ? given.substr(0, mark) + value + given.substr(mark + 2)
                                                : std::string(value) + " " + given) +
                     "\n" + c.gnuWanted + "\n";
        }
    }
    WriteFile(scratch / "pairs.txt", input);
    std::istringstream answers(ShellOutput("units -t -q -o %.17g < '" + (scratch / "pairs.txt") + "' 2>&1"));
    for (const Case& c : cases) {
        double at0 = NAN, at1 = NAN;
        answers >> at0 >> at1;
        ASSERT_TRUE(answers) << "GNU units gave no value for " << c.gnuGiven;
        ASSERT_EQ(ConvertUnit(c.given, c.wanted, &scale, &offset), 1);
        EXPECT_NEAR(scale, at1 - at0, 1e-12 * std::fabs(at1 - at0)) << c.given << " -> " << c.wanted;
        EXPECT_NEAR(offset, at0, 1e-9 * std::max(1.0, std::fabs(at0))) << c.given << " -> " << c.wanted;
    }
}
