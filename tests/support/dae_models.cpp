/*
 * Builds the test DAE models from free functions over process-wide parameters and hands them out
 * as DaeModel records. Each record carries a full residual, a per-unknown form that rewrites only
 * the rows one unknown reaches, consistent start values and the matching row lists. The
 * size-taking builders store the sizes, and for the chain its node and unknown maps, which the row
 * functions read later. So a model must be built before its functions run, and building another of
 * the same kind replaces it. InstallDaeModel puts a copied model behind counting residual slots,
 * while InstallSwitchModel wires in a stateful hysteresis model whose branch, timer and switch
 * times are globals reset at install.
 */
#include "support/dae_models.h"

#include <cmath>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "support/ode_problems.h"

namespace {

// Points at g_installedCopy once a model is installed (nullptr before), so the model passed to
// InstallDaeModel need not outlive that call.
const DaeModel* g_installed = nullptr;
DaeModel g_installedCopy;
long g_residualCalls = 0;
long g_unknownCalls = 0;

// ---- Robertson ------------------------------------------------------------------------

void RobertsonPart(double, const double* y, const double* yp, double* f) {
    // Rows 0 and 1 are f itself. Row 2 is g plus yp[2], so the slot's later subtraction of y'
    // gives back g.
    f[0] = -0.04 * y[0] + 1e4 * y[1] * y[2];
    f[1] = 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1];
    f[2] = (y[0] + y[1] + y[2] - 1.0) + yp[2];
}

void RobertsonF(double, const double* y, const double* yp, double* r) {
    r[0] = -0.04 * y[0] + 1e4 * y[1] * y[2] - yp[0];
    r[1] = 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1] - yp[1];
    r[2] = y[0] + y[1] + y[2] - 1.0;
}

// Every row depends on every unknown.
void RobertsonFFor(double t, const double* y, const double* yp, double* f, int) { RobertsonPart(t, y, yp, f); }

// y' is f at y = (1, 0, 0): the 1e4 and 3e7 terms vanish, leaving -0.04 and 0.04. yp[2] is 0, and
// row 2 holds since 1 + 0 + 0 - 1 = 0.
void RobertsonStart(double, double* y, double* yp) {
    y[0] = 1.0;
    y[1] = 0.0;
    y[2] = 0.0;
    yp[0] = -0.04;
    yp[1] = 0.04;
    yp[2] = 0.0;
}

std::vector<int> RobertsonRows(int) { return {0, 1, 2}; }

// ---- heat conduction ------------------------------------------------------------------

int g_heatN = 20;

// Each rate is the exact time derivative of its boundary value (0.5·2 cos 2t and 0.3·3 sin 3t);
// HeatStart uses them as the boundary y'.
double HeatLeft(double t) { return 0.5 * std::sin(2.0 * t); }
double HeatLeftRate(double t) { return std::cos(2.0 * t); }
double HeatRight(double t) { return 0.3 * (1.0 - std::cos(3.0 * t)); }
double HeatRightRate(double t) { return 0.9 * std::sin(3.0 * t); }

// Grid value p (0 .. n-1) in the unknowns: interior points first, then left and right.
double HeatAt(const double* y, int p) {
    const int n = g_heatN;
    // For n = 20: p = 0 reads y[18], p = 19 reads y[19], and p = 5 reads y[4].
    if (p == 0) return y[n - 2];
    if (p == n - 1) return y[n - 1];
    return y[p - 1];
}

// The row's F (residual 1) or its model part F + y' (residual 0).
void HeatRow(double t, const double* y, const double* yp, double* f, int row, bool residual) {
    const int n = g_heatN;
    // n points span [0, 1], so n = 20 gives dx = 1/19 and c = 361.
    const double dx = 1.0 / (n - 1);
    const double c = 1.0 / (dx * dx);
    if (row >= n - 2) {
        // Written as boundary value minus unknown, so that a pseudo-time iteration on it is stable.
        const double g = (row == n - 2 ? HeatLeft(t) : HeatRight(t)) - y[row];
        f[row] = residual ? g : g + yp[row];
    } else {
        // Row r holds interior grid point r + 1, so its stencil reaches points r to r + 2, with
        // HeatAt mapping the two ends to the boundary unknowns.
        const int p = row + 1;
        const double part = (HeatAt(y, p - 1) - 2.0 * HeatAt(y, p) + HeatAt(y, p + 1)) * c;
        f[row] = residual ? part - yp[row] : part;
    }
}

void HeatF(double t, const double* y, const double* yp, double* r) {
    for (int row = 0; row < g_heatN; ++row) HeatRow(t, y, yp, r, row, true);
}

std::vector<int> HeatRows(int j) {
    const int n = g_heatN;
    // The left boundary (grid point 0) reaches its own row and row 0; the right one reaches row n
    // - 3 and itself. An interior unknown reaches its neighbours among rows 0 to n - 3. For n =
    // 20: j = 0 gives {0, 1}, j = 17 gives {16, 17}, j = 18 gives {0, 18}. With n = 2 there are no
    // interior rows to add.
    if (j == n - 2) return n > 2 ? std::vector<int>{0, n - 2} : std::vector<int>{n - 2};
    if (j == n - 1) return n > 2 ? std::vector<int>{n - 3, n - 1} : std::vector<int>{n - 1};
    std::vector<int> rows;
    if (j - 1 >= 0) rows.push_back(j - 1);
    rows.push_back(j);
    if (j + 1 <= n - 3) rows.push_back(j + 1);
    return rows;
}

void HeatFFor(double t, const double* y, const double* yp, double* f, int j) {
    for (int row : HeatRows(j)) HeatRow(t, y, yp, f, row, false);
}

void HeatStart(double t0, double* y, double* yp) {
    const int n = g_heatN;
    const double pi = std::acos(-1.0);
    for (int p = 1; p < n - 1; ++p) y[p - 1] = std::sin(pi * p / (n - 1));
    y[n - 2] = HeatLeft(t0);
    y[n - 1] = HeatRight(t0);
    yp[n - 2] = HeatLeftRate(t0);
    yp[n - 1] = HeatRightRate(t0);
    std::vector<double> f(n);
    // Both boundary values must be set first, because rows 0 and n - 3 read them. Only interior
    // rows are evaluated, since the boundary y' are the exact rates.
    for (int row = 0; row < n - 2; ++row) HeatRow(t0, y, yp, f.data(), row, false);
    for (int i = 0; i < n - 2; ++i) yp[i] = f[i];
}

// ---- thermal chain --------------------------------------------------------------------

int g_chainN = 41;
std::vector<int> g_chainUnknownOf;  // node -> unknown
std::vector<int> g_chainNodeOf;     // unknown -> node

// Nodes 3, 7, 11 and so on are massless. With 41 nodes that is ten of them (3 to 39), leaving 31
// states. Node 0 is never massless.
bool ChainMassless(int node) { return node % 4 == 3; }
double ChainCapacity(int node) { return 1.0 + 0.1 * node; }
double ChainConductance(int node) { return 2.0 + 0.05 * node; }  // node to node + 1
constexpr double kChainAmbientConductance = 1.5;
constexpr double kChainHeat = 10.0;
double ChainAmbient(double t) { return 20.0 + 5.0 * std::sin(0.5 * t); }

void ChainRow(double t, const double* y, const double* yp, double* f, int node, bool residual) {
    const int n = g_chainN;
    auto T = [&](int k) { return y[g_chainUnknownOf[k]]; };
    double flow = 0.0;
    // Node 0 exchanges heat with the ambient instead of a left neighbour. The last node takes the
    // fixed kChainHeat instead of a right neighbour.
    if (node == 0)
        flow += kChainAmbientConductance * (ChainAmbient(t) - T(0));
    else
        flow += ChainConductance(node - 1) * (T(node - 1) - T(node));
    if (node < n - 1)
        flow += ChainConductance(node) * (T(node + 1) - T(node));
    else
        flow += kChainHeat;
    const int u = g_chainUnknownOf[node];
    // A massless node's row is the balance 0 = flow. A node with capacity gives T' = flow / C, for
    // example C = 1.0 at node 0 and C = 2.0 at node 10.
    if (ChainMassless(node))
        f[u] = residual ? flow : flow + yp[u];
    else
        f[u] = residual ? flow / ChainCapacity(node) - yp[u] : flow / ChainCapacity(node);
}

void ChainF(double t, const double* y, const double* yp, double* r) {
    for (int node = 0; node < g_chainN; ++node) ChainRow(t, y, yp, r, node, true);
}

std::vector<int> ChainRows(int j) {
    const int node = g_chainNodeOf[j];
    std::vector<int> rows;
    // Rows are numbered as unknowns. With 41 nodes, unknown 31 is node 3, and its rows are the
    // unknowns of nodes 2, 3 and 4: {2, 31, 3}.
    for (int k = node - 1; k <= node + 1; ++k)
        if (k >= 0 && k < g_chainN) rows.push_back(g_chainUnknownOf[k]);
    return rows;
}

void ChainFFor(double t, const double* y, const double* yp, double* f, int j) {
    const int node = g_chainNodeOf[j];
    for (int k = node - 1; k <= node + 1; ++k)
        if (k >= 0 && k < g_chainN) ChainRow(t, y, yp, f, k, false);
}

void ChainStart(double t0, double* y, double* yp) {
    const int n = g_chainN;
    // States at 20 + node/2; each algebraic node at the conductance-weighted mean of its
    // neighbours, solved in order (its neighbours are states).
    for (int node = 0; node < n; ++node)
        if (!ChainMassless(node)) y[g_chainUnknownOf[node]] = 20.0 + 0.5 * node;
    for (int node = 0; node < n; ++node) {
        if (!ChainMassless(node)) continue;
        // A massless node is at least node 3, so node - 1 exists and is a state. node + 1, never 3
        // mod 4 here, is a state as well.
        const double gl = ChainConductance(node - 1);
        const double tl = y[g_chainUnknownOf[node - 1]];
        double g = gl, sum = gl * tl;
        if (node < n - 1) {
            const double gr = ChainConductance(node);
            g += gr;
            sum += gr * y[g_chainUnknownOf[node + 1]];
        } else {
            // Reached only when the last node is massless (for example n = 40), giving T = (gl·tl
            // + kChainHeat) / gl.
            sum += kChainHeat;
        }
        y[g_chainUnknownOf[node]] = sum / g;
    }
    // yp is zeroed before ChainRow reads it, so the algebraic unknowns keep y' = 0. Only the
    // states then take flow / C from f.
    for (int i = 0; i < n; ++i) yp[i] = 0.0;
    std::vector<double> f(n);
    for (int node = 0; node < n; ++node) ChainRow(t0, y, yp, f.data(), node, false);
    for (int node = 0; node < n; ++node)
        if (!ChainMassless(node)) yp[g_chainUnknownOf[node]] = f[g_chainUnknownOf[node]];
}

// ---- HIRES as an explicit model -------------------------------------------------------

const ode::Problem& Hires() { return *ode::FindProblem("hires"); }

void HiresF(double t, const double* y, const double* yp, double* r) {
    const ode::Problem& p = Hires();
    for (int k = 0; k < p.n; ++k) r[k] = p.row(k, t, y) - yp[k];
}

void HiresFFor(double t, const double* y, const double*, double* f, int j) { ode::StateDerivatives(Hires(), t, y, f, j); }

void HiresStart(double t0, double* y, double* yp) {
    const ode::Problem& p = Hires();
    p.initial(y);
    ode::Derivatives(p, t0, y, yp);
}

// The count returned by dependents says how many entries of rows form the list.
std::vector<int> HiresRows(int j) {
    int rows[8];
    const int count = Hires().dependents(j, rows);
    return std::vector<int>(rows, rows + count);
}

// ---- rank-deficient -------------------------------------------------------------------

void RankF(double, const double* y, const double* yp, double* r) {
    r[0] = y[2] - y[0] - yp[0];
    r[1] = y[0] - y[1] - yp[1];
    r[2] = y[2] - y[1];
}

void RankFFor(double, const double* y, const double* yp, double* f, int) {
    f[0] = y[2] - y[0];
    f[1] = y[0] - y[1];
    f[2] = (y[2] - y[1]) + yp[2];
}

// yp[0] = 0.5 - 1 = -0.5 and yp[1] = 1 - 0.5 = 0.5. Row 2 gives 0.5 - 0.5 = 0, so the start is
// consistent.
void RankStart(double, double* y, double* yp) {
    y[0] = 1.0;
    y[1] = 0.5;
    y[2] = 0.5;
    yp[0] = y[2] - y[0];
    yp[1] = y[0] - y[1];
    yp[2] = 0.0;
}

std::vector<int> RankRows(int) { return {0, 1, 2}; }

// ---- 2-D heat conduction ---------------------------------------------------------------

int g_heat2dM = 20;

// Unknown k sits at i = k % m, j = k / m. For m = 20, k = 0 is a corner and k = 21 (1, 1) is the
// first interior point.
bool Heat2DBoundary(int k) {
    const int m = g_heat2dM;
    const int i = k % m, j = k / m;
    return i == 0 || j == 0 || i == m - 1 || j == m - 1;
}

void Heat2DRow(const double* y, const double* yp, double* f, int k, bool residual) {
    const int m = g_heat2dM;
    if (Heat2DBoundary(k)) {
        f[k] = residual ? -y[k] : -y[k] + yp[k];
        return;
    }
    const double dx = 1.0 / (m - 1);
    const double c = 1.0 / (dx * dx);
    // An interior point has 1 ≤ i ≤ m - 2, so k ± 1 never wraps into another grid line and k ± m
    // stays inside the grid.
    const double part = (y[k - 1] + y[k + 1] + y[k - m] + y[k + m] - 4.0 * y[k]) * c;
    f[k] = residual ? part - yp[k] : part;
}

void Heat2DF(double, const double* y, const double* yp, double* r) {
    const int n = g_heat2dM * g_heat2dM;
    for (int k = 0; k < n; ++k) Heat2DRow(y, yp, r, k, true);
}

std::vector<int> Heat2DRows(int j) {
    // For m = 20 and j = 1 (on the bottom edge): -19 is out of range, 0 and 2 are boundary rows,
    // so the rows are {1, 21}.
    const int m = g_heat2dM, n = m * m;
    std::vector<int> rows;
    // Its own row and the interior rows whose stencil reaches it.
    for (int k : {j - m, j - 1, j, j + 1, j + m})
        if (k >= 0 && k < n && (k == j || !Heat2DBoundary(k))) rows.push_back(k);
    // Boundary rows read only their own unknown, which is why a neighbouring boundary row is never
    // listed.
    return rows;
}

void Heat2DFFor(double, const double* y, const double* yp, double* f, int j) {
    for (int row : Heat2DRows(j)) Heat2DRow(y, yp, f, row, false);
}

void Heat2DStart(double, double* y, double* yp) {
    const int m = g_heat2dM, n = m * m;
    const double dx = 1.0 / (m - 1);
    for (int k = 0; k < n; ++k) {
        const double x = (k % m) * dx, z = (k / m) * dx;
        // The start is zero on the edges and 1 at the centre: 16·0.25·0.25 for x = z = 0.5.
        y[k] = Heat2DBoundary(k) ? 0.0 : 16.0 * x * (1.0 - x) * z * (1.0 - z);
    }
    std::vector<double> f(n);
    // yp is zeroed before the rows read it. The boundary rows' part is then -y + 0, but their y'
    // is set to 0 afterwards anyway.
    for (int k = 0; k < n; ++k) yp[k] = 0.0;
    for (int k = 0; k < n; ++k) Heat2DRow(y, yp, f.data(), k, false);
    for (int k = 0; k < n; ++k) yp[k] = Heat2DBoundary(k) ? 0.0 : f[k];
}

// Needed because the boundary unknowns are spread through grid order rather than placed after the
// first nd.
int Heat2DAlgebraic(int k) { return Heat2DBoundary(k) ? 1 : 0; }

// ---- oscillator with its energy -------------------------------------------------------

void OscillatorF(double, const double* y, const double* yp, double* r) {
    r[0] = y[1] - yp[0];
    r[1] = -y[0] - yp[1];
    r[2] = y[2] - 0.5 * (y[0] * y[0] + y[1] * y[1]);
}

void OscillatorFFor(double, const double* y, const double* yp, double* f, int) {
    f[0] = y[1];
    f[1] = -y[0];
    f[2] = (y[2] - 0.5 * (y[0] * y[0] + y[1] * y[1])) + yp[2];
}

// At x = 1, v = 0: E = (1 + 0)/2 = 0.5, x' = v = 0 and v' = -x = -1.
void OscillatorStart(double, double* y, double* yp) {
    y[0] = 1.0;
    y[1] = 0.0;
    y[2] = 0.5;
    yp[0] = 0.0;
    yp[1] = -1.0;
    yp[2] = 0.0;
}

std::vector<int> OscillatorRowsOf(int) { return {0, 1, 2}; }

// ---- decay ----------------------------------------------------------------------------

void DecayF(double, const double* y, const double* yp, double* r) {
    r[0] = -10.0 * y[0] - yp[0];
    r[1] = 10.0 * y[0] - 0.01 * y[1] - yp[1];
    r[2] = y[2] - y[0] - y[1];
}

// Adding y' back gives f in rows 0 and 1 and g + y' in row 2.
void DecayFFor(double t, const double* y, const double* yp, double* f, int) {
    DecayF(t, y, yp, f);
    f[0] += yp[0];
    f[1] += yp[1];
    f[2] += yp[2];
}

// yp[0] = -10·1 and yp[1] = 10·1 - 0.01·0. y3 = 1 + 0 satisfies row 2.
void DecayStart(double, double* y, double* yp) {
    y[0] = 1.0;
    y[1] = 0.0;
    y[2] = 1.0;
    yp[0] = -10.0;
    yp[1] = 10.0;
    yp[2] = 0.0;
}

std::vector<int> DecayRows(int) { return {0, 1, 2}; }

// ---- residual slots -------------------------------------------------------------------

void SlotResidual(GlobalSystem*, double t, double* y, double* yp, double* r, int*) {
    ++g_residualCalls;
    DaeResidual(*g_installed, t, y, yp, r);
}

// Calls the installed model's fFor directly, not DaeResidual, and counts separately from
// SlotResidual.
void SlotUnknownResidual(GlobalSystem*, double t, double* y, double* yp, double* r, int unknown) {
    ++g_unknownCalls;
    g_installed->fFor(t, y, yp, r, unknown);
    for (int k = 0; k < g_installed->n; ++k) r[k] -= yp[k];
}

// ---- switching model ------------------------------------------------------------------

constexpr double kSwitchUp = 0.7;
constexpr double kSwitchDown = 0.3;
constexpr double kSwitchEventTime = 1.2345;
int g_switchN = 1;
DaeSwitchKind g_switchKind = kSwitchHard;
int g_branch = 0;
int g_fastRate = 0;
std::vector<double> g_switchTimes;

void SwitchResidual(GlobalSystem* system, double t, double* y, double* yp, double* r, int* flag) {
    ++g_residualCalls;
    SetEvaluationTime(t);
    int* flagCell = nullptr;
    int* statusCell = nullptr;
    GetDiscontinuityCells(&flagCell, &statusCell);
    // entry keeps the flag as it came in. current is what is passed on, and it may be replaced
    // from the status cell.
    int entry = *flag;
    int current = *flag;
    int logged = 0;
    // The switch with its hysteresis.
    *flagCell = current;
    *statusCell = current;
    // Hysteresis: the rising branch wants to fall only once y0 ≥ 0.7, and the falling branch wants
    // to rise only at y0 ≤ 0.3. At y0 = 0.5 either branch keeps itself.
    int would = g_branch;
    if (g_branch == 0 && y[0] >= kSwitchUp) would = 1;
    if (g_branch == 1 && y[0] <= kSwitchDown) would = 0;
    // Only flag 0 changes the branch and records the time. Flag 2 just reports the would-be
    // change, as hard or soft according to the kind.
    if (entry == 0 && would != g_branch) {
        g_branch = would;
        g_switchTimes.push_back(t);
    } else if (entry == 2 && would != g_branch) {
        int changed = 1;
        int soft = g_switchKind == kSwitchSoft ? 1 : 0;
        ReportSoftDiscontinuity(&changed, &soft);
    }
    // Flags above 2 pass on unchanged. For 0 to 2, current takes what the status cell holds after
    // the report.
    if (current <= 2) current = *statusCell;
    CheckSubmodelDiscFlag(system, flag, &current, &entry, "SWITCH01", 1, &logged);
    // The timer that speeds the state up.
    if (g_switchKind == kSwitchTimeEvent) {
        *flagCell = current;
        *statusCell = current;
        double te = kSwitchEventTime;
        // As with the switch, flag 0 takes the faster rate, and flag 2 announces the event time
        // while the rate is still slow.
        if (entry == 0 && t >= te) g_fastRate = 1;
        if (entry == 2 && !g_fastRate && t >= te) SetTimeDiscon(&te);
        if (current <= 2) current = *statusCell;
        logged = 0;
        CheckSubmodelDiscFlag(system, flag, &current, &entry, "TIMER01", 1, &logged);
    }
    const double rate = g_fastRate ? 2.0 : 1.0;
    r[0] = (g_branch == 0 ? rate : -rate) - yp[0];
    // Adding and removing yp keeps the per-unknown shape while the rows reduce to the algebraic z
    // - 2x and w + x.
    if (g_switchN >= 2) r[1] = ((y[1] - 2.0 * y[0]) + yp[1]) - yp[1];
    if (g_switchN >= 3) r[2] = ((y[2] + y[0]) + yp[2]) - yp[2];
}

void SwitchUnknownResidual(GlobalSystem* system, double t, double* y, double* yp, double* r, int) {
    // With flag 1, neither the switch nor the timer branch fires, so a per-unknown evaluation
    // never changes or reports state.
    int flag = 1;
    SwitchResidual(system, t, y, yp, r, &flag);
}

}  // namespace

DaeModel RobertsonModel() {
    return {"Robertson", 3, 2, RobertsonF, RobertsonFFor, RobertsonStart, RobertsonRows};
}

DaeModel HeatModel(int n) {
    g_heatN = n;
    // The two boundary unknowns come last, so nd = n - 2.
    return {"heat", n, n - 2, HeatF, HeatFFor, HeatStart, HeatRows};
}

DaeModel ThermalChainModel(int n) {
    g_chainN = n;
    g_chainUnknownOf.assign(n, 0);
    g_chainNodeOf.assign(n, 0);
    // States are numbered first, then massless nodes. For n = 8: nodes 0, 1, 2, 4, 5, 6 become
    // unknowns 0 to 5, node 3 becomes 6, node 7 becomes 7, and nd = 6.
    int next = 0;
    for (int node = 0; node < n; ++node)
        if (!ChainMassless(node)) g_chainUnknownOf[node] = next++;
    const int nd = next;
    for (int node = 0; node < n; ++node)
        if (ChainMassless(node)) g_chainUnknownOf[node] = next++;
    for (int node = 0; node < n; ++node) g_chainNodeOf[g_chainUnknownOf[node]] = node;
    return {"thermal chain", n, nd, ChainF, ChainFFor, ChainStart, ChainRows};
}

DaeModel HiresModel() { return {"HIRES", 8, 8, HiresF, HiresFFor, HiresStart, HiresRows}; }

DaeModel Heat2DModel(int m) {
    g_heat2dM = m;
    // For m = 20: 400 unknowns, of which 324 interior ones are differential.
    DaeModel model{"2-D heat", m * m, (m - 2) * (m - 2), Heat2DF, Heat2DFFor, Heat2DStart, Heat2DRows};
    model.isAlgebraic = Heat2DAlgebraic;
    return model;
}

DaeModel OscillatorModel() {
    return {"oscillator", 3, 2, OscillatorF, OscillatorFFor, OscillatorStart, OscillatorRowsOf};
}

void OscillatorRoots(double, const double* y, const double*, double* r) {
    r[0] = y[0];
    r[1] = y[1] + y[2];
}

DaeModel DecayModel() { return {"decay", 3, 2, DecayF, DecayFFor, DecayStart, DecayRows}; }

// Without isAlgebraic, the unknowns from nd on are algebraic.
int IsAlgebraicUnknown(const DaeModel& m, int i) { return m.isAlgebraic != nullptr ? m.isAlgebraic(i) : (i >= m.nd ? 1 : 0); }

DaeModel RankDeficientModel() { return {"rank deficient", 3, 2, RankF, RankFFor, RankStart, RankRows}; }

void DaeResidual(const DaeModel& m, double t, const double* y, const double* yp, double* r) { m.F(t, y, yp, r); }

// Resets both call counters, so counts cover only this installation.
void InstallDaeModel(GlobalSystem* system, const DaeModel& m) {
    g_installedCopy = m;
    g_installed = &g_installedCopy;
    g_residualCalls = 0;
    g_unknownCalls = 0;
    system->residual = SlotResidual;
    system->residualForUnknown = SlotUnknownResidual;
}

long DaeResidualCalls() { return g_residualCalls; }
long DaeUnknownResidualCalls() { return g_unknownCalls; }

void InstallSwitchModel(GlobalSystem* system, int n, DaeSwitchKind kind) {
    g_switchN = n;
    g_switchKind = kind;
    g_branch = 0;
    g_fastRate = 0;
    g_switchTimes.clear();
    // SwitchResidual counts into this same counter; the unknown counter is left as it was.
    g_residualCalls = 0;
    system->residual = SwitchResidual;
    system->residualForUnknown = SwitchUnknownResidual;
}

int SwitchBranch() { return g_branch; }
const std::vector<double>& SwitchTimes() { return g_switchTimes; }

// x moves at ±rate between 0.3 and 0.7: rising to 0.7 at t = 0.7, falling to 0.3 at t = 1.1, then
// rising again. With the time event, the rising leg is cut at 1.2345 with x = 0.4345, and the
// remaining 0.2655 at rate 2 ends at 1.36725. Other kinds push te to 1e300, so hard and soft share
// one solution.
double SwitchExact(double t, DaeSwitchKind kind) {
    double x = 0.0, at = 0.0;
    int branch = 0;
    const double te = kind == kSwitchTimeEvent ? kSwitchEventTime : 1e300;
    for (;;) {
        const double rate = at >= te ? 2.0 : 1.0;
        const double sign = branch == 0 ? 1.0 : -1.0;
        const double target = branch == 0 ? kSwitchUp : kSwitchDown;
        const double tSwitch = at + std::fabs(target - x) / rate;
        // An event inside the current leg ends the leg early without switching the branch.
        const bool event = at < te && te < tSwitch;
        const double next = event ? te : tSwitch;
        if (t <= next) return x + sign * rate * (t - at);
        x += sign * rate * (next - at);
        at = next;
        if (!event) {
            x = target;
            branch = 1 - branch;
        }
    }
}
