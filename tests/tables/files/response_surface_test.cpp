// Response surfaces: the reader's sections, matrices and every refusal with its message,
// values and derivatives of both model kinds, handles, allocation failures without leaks,
// and random surfaces of orders 0 to 5 against sympy polynomials
// (tests/tables/files/response_surface_reference.py).
#include "tables/files/response_surface.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "support/scratch_dir.h"
#include "tables/files/table_test_support.h"
#include "tables/splines/spline_reference_support.h"

namespace {

// Order 3 in two factors: x1^3 alone (term 6 of 1, x1, x2, x1^2, x1 x2, x2^2, x1^3, ...).
const char kCubic[] =
    "Type of RSM: order : 3\n"
    "2 factor(s):\n"
    "x1\n"
    "x2\n"
    "1 response variable(s):\n"
    "y\n"
    "START\n"
    "0\n0\n0\n0\n0\n0\n1;\n0\n0\n0\n";

// Second order in two factors with Q[1][2] = 1.
const char kQuadratic[] =
    "Type of RSM: Second Order Response Surface\n"
    "2 factor(s):\n"
    "a\n"
    "b\n"
    "1 response variable(s):\n"
    "y\n"
    "START\n"
    "0; 0; 0;\n"
    "0; 0; 1;\n"
    "0; 0; 0\n";

class ResponseSurfaceTest : public TableFileTest {
protected:
    // order starts at -7, a value no accepted file produces, so an order that rsmread never sets
    // shows up; matrices stays owned here until Create or FreeRsmMatrices releases it.
    struct Read {
        int result = 0, factors = 0, responses = 0, order = -7;
        double*** matrices = nullptr;
        std::vector<std::string> factorNames, responseNames, unusedNames;
        std::vector<double> unusedValues;
    };
    // Reads a file, keeps copies of what was handed out and frees the names; the matrices
    // stay for CreateRsmSpace (freed by Free).
    Read ReadFile(const std::string& name, int factors = 0, int responses = 0) {
        Read r;
        r.factors = factors;
        r.responses = responses;
        char **fn = nullptr, **rn = nullptr, **un = nullptr;
        double* uv = nullptr;
        // factors and responses are passed in as well as out, and the RefusedFiles cases show that
        // a caller's response count changes which refusal is reported.
        r.result = rsmread(name.c_str(), &r.factors, &r.responses, &fn, &rn, &r.matrices, &un, &uv, &r.order);
        if (r.result == 1) {
            r.factorNames = TakeStrings(fn, r.factors);
            r.responseNames = TakeStrings(rn, r.responses);
            // The unused names form a null-terminated list, and uv holds one value for each name
            // before the terminator.
            int unused = 0;
            while (un[unused] != nullptr) ++unused;
            r.unusedValues.assign(uv, uv + unused);
            // TakeStrings is given unused + 1 entries, the terminator included, and the element it
            // yields for that terminator is then dropped.
            r.unusedNames = TakeStrings(un, unused + 1);
            r.unusedNames.pop_back();
            VexFree(uv);
        } else {
            // A refused file hands out no names and no matrices.
            EXPECT_EQ(fn, nullptr);
            EXPECT_EQ(r.matrices, nullptr);
            EXPECT_EQ(un, nullptr);
        }
        return r;
    }
    // The matrices are given back also when the creation stops the run.
    int Create(Read& r) {
        // The destructor runs when Create returns and when the run stops during creation, and
        // r.matrices is set to null so r no longer refers to the released matrices.
        struct Release {
            Read& r;
            ~Release() {
                FreeRsmMatrices(&r.order, &r.factors, &r.responses, r.matrices);
                r.matrices = nullptr;
            }
        } release{r};
        // Returns the new surface handle, and the last two arguments are passed as nullptr.
        return CreateRsmSpace(&r.order, &r.factors, &r.responses, r.matrices, nullptr, nullptr);
    }
    // Takes a text through write, read and create; when the read fails, the captured messages are
    // printed with the failure.
    int Surface(const std::string& text) {
        Write("s.rsm", text);
        Read r = ReadFile("s.rsm");
        EXPECT_EQ(r.result, 1) << Take();
        return Create(r);
    }
    // True only when VexGuard reports that the body stopped the run.
    bool Stops(const std::function<void()>& body) { return VexGuard(s, body) == kGuardStopped; }
};

// The cubic holds only x1^3. At (2, 5) it is worth 8, its derivative in x1 is 3·4 = 12, its second
// derivative in x1 is 6·2 = 12, and its mixed second derivative is 0. The quadratic's single entry
// gives a·b once: 2·3 = 6, gradient (b, a) = (3, 2), and a mixed second derivative of 1.
TEST_F(ResponseSurfaceTest, CubicAndQuadraticModels) {
    const int cubic = Surface(kCubic);
    ASSERT_EQ(cubic, 0);
    // all = -1 is the response index that selects every response, and the surface here has one.
    int h = cubic, all = -1, one = 1, d1 = 1;
    double x[2] = {2, 5}, v = 0;
    EXPECT_EQ(rsmeval(&h, &one, x, &v), 1);
    EXPECT_EQ(v, 8.0);
    EXPECT_EQ(rsmevald(&h, &all, &d1, x, &v), 1);
    EXPECT_EQ(v, 12.0);
    int pair[2] = {1, 1};
    EXPECT_EQ(rsmevald2(&h, &one, pair, x, &v), 1);
    EXPECT_EQ(v, 12.0);
    pair[1] = 2;
    EXPECT_EQ(rsmevald2(&h, &one, pair, x, &v), 1);
    EXPECT_EQ(v, 0.0);

    const int quadratic = Surface(kQuadratic);
    h = quadratic;
    double y[2] = {2, 3};
    EXPECT_EQ(rsmeval(&h, &one, y, &v), 1);
    EXPECT_EQ(v, 6.0);
    EXPECT_EQ(rsmevald2(&h, &one, pair, y, &v), 1);
    EXPECT_EQ(v, 1.0);
    double g[2] = {0, 0};
    EXPECT_EQ(rsmevalalld(&h, &one, y, g), 1);
    EXPECT_EQ(g[0], 3.0);
    EXPECT_EQ(g[1], 2.0);
}

// The file has CRLF line ends, a comment, and blank lines. The unused section takes only the lines
// holding '=', with any text after the number ignored. Only the first word of a factor line is
// kept. There is one START matrix per response. With x = (1, 2, 3), the identity matrix gives 1 +
// 1 + 4 + 9 = 15 and the second matrix gives 2.
TEST_F(ResponseSurfaceTest, SectionsNamesAndUnusedInputs) {
    Write("full.rsm",
          "# a comment\r\n"
          "Type of RSM: First Order Mix response Surface\r\n"
          "\r\n"
          "2 unused input(s):\r\n"
          "ignored line\r\n"
          "p = 1.5\r\n"
          "q =2e3 and more\r\n"
          "3 factor(s):\r\n"
          "  alpha first\r\n"
          "\r\n"
          "beta\r\n"
          "gamma\r\n"
          "2 response variable(s):\r\n"
          "u\r\n"
          "v\r\n"
          "START\r\n"
          "1; 0; 0; 0;\r\n0; 1; 0; 0;\r\n0; 0; 1; 0;\r\n0; 0; 0; 1\r\n"
          "START\r\n"
          "2; 0; 0; 0\r\n0; 0; 0; 0\r\n0; 0; 0; 0\r\n0; 0; 0; 0\r\n");
    Read r = ReadFile("full.rsm");
    ASSERT_EQ(r.result, 1) << Take();
    EXPECT_EQ(Captured().out, "\nData read from file 'full.rsm' : 3 factor(s) and 2 response(s).\n");
    EXPECT_EQ(r.order, 1);
    EXPECT_EQ(r.factorNames, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(r.responseNames, (std::vector<std::string>{"u", "v"}));
    EXPECT_EQ(r.unusedNames, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(r.unusedValues, (std::vector<double>{1.5, 2000.0}));
    const int h = Create(r);
    int handle = h, all = -1;
    double x[3] = {1, 2, 3}, values[2] = {0, 0}, hessians[12];
    EXPECT_EQ(rsmeval(&handle, &all, x, values), 1);
    EXPECT_EQ(values[0], 15.0);
    EXPECT_EQ(values[1], 2.0);
    // Six second derivatives per response, (1,1), (1,2), (1,3), (2,2), (2,3), (3,3).
    for (double& value : hessians) value = -1;
    EXPECT_EQ(rsmevalalld2(&handle, &all, x, hessians), 1);
    EXPECT_EQ(std::vector<double>(hessians, hessians + 12), (std::vector<double>{2, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0}));
    // A section of unused inputs ends at a factor head, which is read again.
    Write("cut.rsm",
          "Type of RSM: First Order Response Surface\n3 unused input(s):\np = 1\n1 factor(s):\nx\n"
          "1 response variable(s):\ny\nSTART\n1; 2\n3; 4\n");
    // Three unused inputs are announced but only p appears before the factor head, and the reader
    // still accepts the file.
    Read cut = ReadFile("cut.rsm");
    EXPECT_EQ(cut.result, 1) << Take();
    EXPECT_EQ(cut.unusedNames, (std::vector<std::string>{"p"}));
    EXPECT_EQ(cut.factorNames, (std::vector<std::string>{"x"}));
    // This surface is never created, so its matrices are given back here directly.
    FreeRsmMatrices(&cut.order, &cut.factors, &cut.responses, cut.matrices);
}

TEST_F(ResponseSurfaceTest, RefusedFiles) {
    const std::string order = "Type of RSM: order : 3\n";
    const std::string factors = "1 factor(s):\nx\n";
    const std::string responses = "1 response variable(s):\ny\n";
    const std::string matrix = "START\n1\n2\n3\n4\n";
    struct Case {
        std::string text;
        int callerResponses;
        std::string message;
    };
    // "1 responses:" is not a response head and gives read_error. For one factor each matrix is
    // 2×2, so two entries are too few. A second-order line needs ';' between its numbers. A file
    // with no matrix is refused without a message. The last cases check counts that would overflow
    // an int before anything is allocated.
    const Case cases[] = {
        {order + factors + responses + matrix + matrix, 0, "\nResponses undefined or more matrices than responses.\n"},
        {order + factors + "1 responses:\n" + matrix, 0, "\nread_error.\n"},
        {order + factors + responses + responses + matrix, 0, "\nMulti definition of Responses.\n"},
        {order + factors + matrix, 0, "\nResponses undefined or more matrices than responses.\n"},
        {order + factors + matrix, 1, "\nquadratic_mat_list not initalised.\n"},
        {order + factors + responses + "START\n1\n2\n", 0,
         "\nAn error occurs while reading quadratic matrix in 'bad.rsm'.\n"},
        {order + factors + responses + "START\n1\n2\nthree\n4\n", 0, "\nBad number format for quadratic matrix.\n"},
        {"Type of RSM: Second Order Response Surface\n" + factors + responses + "START\n1 2\n3; 4\n", 0,
         "\nBad number format for quadratic matrix.\n"},
        {order + "2 factor(s):\nx\n", 0, "\nError occured while reading factor names.\n"},
        {order + factors + "2 response variable(s):\ny\n\n", 0, "\nError occured while reading response names.\n"},
        {order + factors + "2 unused input(s):\na = 1\n", 0, "\nError occured while reading unused input names.\n"},
        {order + factors + responses, 0, ""},
        // What the format leaves open is refused: an order that is no order, factors before
        // the order, a matrix before the factors, an order changed afterwards.
        {"Type of RSM: order : -2\n", 0,
         "\nResponse-surface file 'bad.rsm': the order -2 is not a polynomial order.\n"},
        {factors + order, 0, "\nResponse-surface file 'bad.rsm': the order must come before the factor section.\n"},
        {order + responses + matrix + factors, 0,
         "\nResponse-surface file 'bad.rsm': the factor section must come before the first matrix.\n"},
        {order + factors + "Type of RSM: order : 4\n", 0,
         "\nResponse-surface file 'bad.rsm': the order changes after the factor section.\n"},
        {order + factors + "2 response variable(s):\ny\nz\n" + matrix, 0,
         "\nResponse-surface file 'bad.rsm': 1 matrices for 2 responses.\n"},
        {order + "-1 factor(s):\n", 0,
         "\nResponse-surface file 'bad.rsm': the count -1 of a section is out of range.\n"},
        {order + "99999999999 factor(s):\n", 0,
         "\nResponse-surface file 'bad.rsm': the count 99999999999 of a section is out of range.\n"},
        // Term counts and matrix sizes that an int cannot hold are refused before anything
        // is allocated.
        {"Type of RSM: order : 200\n1000 factor(s):\n", 0,
         "\nResponse-surface file 'bad.rsm': 1000 factors of order 200 have too many terms.\n"},
        {"Type of RSM: order : 2147483647\n1 factor(s):\n", 0,
         "\nResponse-surface file 'bad.rsm': 1 factors of order 2147483647 have too many terms.\n"},
        {"Type of RSM: order : 5\n300 factor(s):\n", 0,
         "\nResponse-surface file 'bad.rsm': 300 factors of order 5 have too many terms.\n"},
        {"Type of RSM: order : 1\n50000 factor(s):\n", 0,
         "\nResponse-surface file 'bad.rsm': 50000 factors are too many for a quadratic matrix.\n"},
        {"Type of RSM: order : 2\n2147483647 factor(s):\n", 0,
         "\nResponse-surface file 'bad.rsm': 2147483647 factors are too many for a quadratic matrix.\n"},
    };
    for (const Case& c : cases) {
        Write("bad.rsm", c.text);
        // Each case rewrites bad.rsm, and callerResponses goes in as the caller's response count.
        Read r = ReadFile("bad.rsm", 0, c.callerResponses);
        EXPECT_EQ(r.result, 0) << c.text;
        EXPECT_EQ(Take(), c.message) << c.text;
    }
    EXPECT_EQ(ReadFile("missing.rsm").result, 0);
    EXPECT_EQ(Take(), "\nUnable to open 'missing.rsm'.\n");
}

// Freeing a handle twice prints nothing. A freed handle is refused by the evaluators, and the next
// surface reuses its record. Index 2 was never created, so every call refuses it. Each bad call
// prints its own message, and none of them writes v.
TEST_F(ResponseSurfaceTest, HandlesAndBadCalls) {
    const int a = Surface(kQuadratic);
    const int b = Surface(kCubic);
    Take();
    int h = a;
    rsmfree(&h);
    rsmfree(&h);  // free already: left alone
    EXPECT_EQ(Take(), "");
    double x[2] = {1, 1}, v = 7.0;
    int one = 1, zero = 0, three = 3, bad = 2;
    EXPECT_EQ(rsmeval(&h, &one, x, &v), 0);
    EXPECT_EQ(Take(), "\n\nCall to rsmeval with invalid index 0\n");
    EXPECT_EQ(Surface(kQuadratic), a);  // the free record is reused
    Take();
    h = b;
    int pair[2] = {1, 3};
    int pair0[2] = {0, 1};
    EXPECT_EQ(rsmeval(&h, &zero, x, &v), 0);
    EXPECT_EQ(rsmevald(&h, &one, &three, x, &v), 0);
    EXPECT_EQ(rsmevald2(&h, &one, pair, x, &v), 0);
    EXPECT_EQ(rsmevald2(&h, &one, pair0, x, &v), 0);
    EXPECT_EQ(rsmevalalld(&bad, &one, x, &v), 0);
    EXPECT_EQ(rsmevalalld2(&h, &three, x, &v), 0);
    rsmfree(&bad);
    EXPECT_EQ(v, 7.0);
    EXPECT_EQ(Take(),
              "\n\nCall to rsmeval with invalid response index 0\n"
              "\n\nCall to rsmevald with invalid axis direction 3\n"
              "\n\nCall to rsmevald2 with invalid second axis direction 3\n"
              "\n\nCall to rsmevald2 with invalid first axis direction 0\n"
              "\n\nCall to rsmevalalld with invalid index 2\n"
              "\n\nCall to rsmevalalld2 with invalid response index 3\n"
              "\n\nCall to rsmfree with invalid index 2\n");
    // After the end-of-run callbacks the table holds no surfaces.
    VexcallAtEnd(0);
    EXPECT_EQ(GetResponseSurfaceTable()->count, 0);
}

// Every allocation of reading and creating a surface fails in turn: the run stops, and
// nothing is left behind after the end-of-run callbacks (the sanitizer counts the leaks).
TEST_F(ResponseSurfaceTest, AllocationFailuresLeaveNothing) {
    Write("s.rsm", kCubic);
    // Allocation k is made to fail in each round. The loop ends at the first k where reading and
    // creating no longer stop the run, and the ASSERT caps the search at 200 rounds.
    for (long k = 0;; ++k) {
        VexFailAllocationAfter(k);
        const bool stopped = Stops([&] {
            Read r = ReadFile("s.rsm");
            // Create runs only after an accepted read, and its Release gives the matrices back
            // even when the creation is stopped.
            if (r.result == 1) Create(r);
        });
        // Allocation failure is switched off before Take and before the next round.
        VexFailAllocationAfter(-1);
        Take();
        if (!stopped) break;
        ASSERT_LT(k, 200);
    }
}

TEST_F(ResponseSurfaceTest, RandomSurfacesAgreeWithSympy) {
    // The test is skipped when python3 cannot import sympy and numpy. Otherwise the script writes
    // the surf_N.rsm files and reference.txt into dir, one key per line followed by numbers.
    if (std::system("/usr/bin/python3 -c 'import sympy, numpy' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-sympy is not installed: no reference polynomials";
    const std::string command =
        "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/tables/files/response_surface_reference.py " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    WorstError worst;
    std::ifstream input(dir + "/reference.txt");
    std::string line;
    int handle = -1, n = 0, responses = 0, cases = 0;
    std::vector<double> point;
    std::string where;
    while (std::getline(input, line)) {
        std::istringstream stream(line);
        std::string key;
        stream >> key;
        std::vector<double> numbers;
        double v;
        while (stream >> v) numbers.push_back(v);
        // "case N order" reads and creates surface N, "point" sets the evaluation point, "end" is
        // passed over, and every other key is compared.
        if (key == "case") {
            where = "surface " + std::to_string(static_cast<int>(numbers[0]));
            Read r = ReadFile("surf_" + std::to_string(static_cast<int>(numbers[0])) + ".rsm");
            ASSERT_EQ(r.result, 1) << where << Take();
            EXPECT_EQ(r.order, static_cast<int>(numbers[1]));
            n = r.factors;
            responses = r.responses;
            handle = Create(r);
            ASSERT_GE(handle, 0);
            ++cases;
        } else if (key == "point") {
            point = numbers;
        } else if (key != "end") {
            int all = -1;
            // ours is sized to the reference count and preset to -1, so a missing output cannot
            // match by chance.
            std::vector<double> ours(numbers.size(), -1.0);
            if (key == "value") {
                ASSERT_EQ(rsmeval(&handle, &all, point.data(), ours.data()), 1);
            } else if (key == "gradient") {
                ASSERT_EQ(rsmevalalld(&handle, &all, point.data(), ours.data()), 1);
                // Single directions agree with the whole gradient.
                for (int k = 1; k <= n; ++k) {
                    double one = 0.0;
                    int first = 1;
                    ASSERT_EQ(rsmevald(&handle, &first, &k, point.data(), &one), 1);
                    EXPECT_EQ(one, ours[static_cast<std::size_t>(k - 1)]);
                }
            } else {
                ASSERT_EQ(rsmevalalld2(&handle, &all, point.data(), ours.data()), 1);
                // In the packed order (1,1), (1,2), …, (1,n), entry n-1 is (1,n), so the single
                // call in directions (n, 1) must equal it.
                int pair[2] = {n, 1}, first = 1;
                double one = 0.0;
                ASSERT_EQ(rsmevald2(&handle, &first, pair, point.data(), &one), 1);
                EXPECT_EQ(one, ours[static_cast<std::size_t>(n - 1)]);
            }
            ASSERT_EQ(ours.size(), numbers.size());
            // Each error is scaled by max(1, |reference|), so a reference below 1 is judged by its
            // absolute error, and the worst is kept per key.
            for (std::size_t i = 0; i < numbers.size(); ++i)
                worst.Note(key, ours[i], numbers[i], std::max(1.0, std::fabs(numbers[i])), where);
        }
    }
    (void)responses;
    // The script is expected to write 24 surfaces.
    EXPECT_EQ(cases, 24);
    worst.Expect("value", 1e-12);
    worst.Expect("gradient", 1e-12);
    worst.Expect("hessian", 1e-12);
}

}  // namespace
