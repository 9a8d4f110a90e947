// Table function of one input: one or more outputs, each the value or a derivative of a
// one-dimensional spline over a column of a table file (an XY table, whose first column is
// the abscissa, or a 1-D table).
//
// Integer parameters, with n outputs: [0] interpolation type (1 linear, 2 cubic, 3 stairs),
// [1] linear out-of-range mode, [2] discontinuity handling, [3] boundary conditions, [4]
// cubic out-of-range mode, [5 .. 5+n-1] the column of each output (1-based, the abscissa
// being column 1), then output value (1 value, 2 first, 3 second derivative), out-of-range
// input action, stairs out-of-range mode, initialisation method of the cubic spline. Real
// parameters: the two end values of the cubic boundary conditions. Integer store: one
// spline handle per output.
#include <cstdio>
#include <string>

#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"
#include "tables/files/table_header.h"
#include "tables/files/table_readers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

const char kName[] = "SIGFXA01";

enum Interpolation : int { kLinear = 1, kCubic = 2, kStairs = 3 };

// The integer parameters after the column numbers.
struct Settings {
    int interpolation, linearMode, discontinuity, boundary, cubicMode;
    int outputValue, action, stairsMode, method;
};

Settings ReadSettings(const int* ip, int n) {
    return Settings{ip[0], ip[1], ip[2], ip[3], ip[4], ip[5 + n], ip[6 + n], ip[7 + n], ip[8 + n]};
}

const char* TableName(char** tp) { return tp != nullptr && tp[0] != nullptr ? tp[0] : ""; }

void PrintColumnFault(int column, const char* file, int columns, int output) {
    VexFprintf(stderr, "\nTrying to use column %d for u whereas the file\n", column);
    VexFprintf(stderr, "'%s' has only %d columns.\n", file, columns);
    VexFprintf(stderr, "Please check parameter 'column to use for u %d'.", output);
}

// Range faults, printed last; whether any was found is known before the splines are built.
bool CheckRanges(SubmodelCheck* check, const Settings& s, const int* ip, int n, bool print) {
    SubmodelCheck quiet = *check;
    SubmodelCheck* c = print ? check : &quiet;
    bool ok = true;
    auto range = [&](int value, int low, int high, const std::string& label) {
        if (value >= low && value <= high) return;
        ok = false;
        if (print) CheckIntRange(c, value, low, high, label.c_str());
    };
    range(s.interpolation, 1, 3, "interpolation type");
    range(s.linearMode, 1, 3, "linear data out of range mode");
    range(s.discontinuity, 1, 2, "discontinuity handling");
    range(s.boundary, 1, 3, "boundary conditions");
    range(s.cubicMode, 1, 2, "cubic data out of range mode");
    for (int k = 0; k < n; ++k) range(ip[5 + k], 1, 1000, "column to use for u " + std::to_string(k + 1));
    range(s.outputValue, 1, 3, "output value");
    range(s.action, 1, 4, "out of range input action");
    range(s.stairsMode, 1, 2, "stairs data out of range mode");
    range(s.method, 1, 4, "initialization method");
    return ok;
}

int BuildSpline(const Settings& s, int points, double* x, double* y, double* rp) {
    int one = 1;
    double* axes[1] = {x};
    int lock = s.discontinuity - 1;
    if (s.interpolation == kStairs) {
        int indicators[2] = {s.stairsMode, s.stairsMode};
        return csplinitnd(&one, &points, axes, y, indicators, &lock);
    }
    if (s.interpolation == kLinear) {
        int indicators[2] = {s.linearMode, s.linearMode};
        return lsplinitnd(&one, &points, axes, y, indicators, &lock);
    }
    int method = s.method;
    int indicators[2] = {s.boundary, s.boundary};
    double ends[2] = {rp[0], rp[1]};
    int modes[2] = {s.cubicMode, s.cubicMode};
    return vexsplinitnd(&method, &one, &points, axes, y, indicators, ends, modes, &lock);
}

}  // namespace

void sigfxa01_init(int* inst, int* columns, double* rp, int* ip, char** tp, int* is) {
    SubmodelCheck check = BeginSubmodelChecks(kName, inst);
    const int n = *columns;
    if (n < 0) {
        // Without a count the parameters after the columns cannot be found.
        VexFprintf(stderr, "Size of integer store array must be positive.\n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
        EndSubmodelChecks(&check);
        return;
    }
    for (int k = 0; k < n; ++k) is[k] = -1;
    const Settings s = ReadSettings(ip, n);
    const char* file = TableName(tp);
    if (s.interpolation == kLinear && s.outputValue == 3) {
        VexFprintf(stderr, "\nSecond derivative is always zero with linear interpolation.\n");
        RaiseSubmodelLevel(&check, kSubmodelWarning);
    }
    if (s.interpolation == kStairs && (s.outputValue == 2 || s.outputValue == 3)) {
        VexFprintf(stderr, "\nDerivatives are always zero with stairs interpolation.\n");
        RaiseSubmodelLevel(&check, kSubmodelWarning);
    }
    const bool rangesOk = CheckRanges(&check, s, ip, n, false);

    // The table: an XY table column by column, anything else as x-y pairs.
    const int kind = rtabletype(file);
    const bool xy = kind == kTableXY;
    int rows = -1;
    int fileColumns = -1;
    double* data = nullptr;
    double* x = nullptr;
    double* y = nullptr;
    bool read = false;
    if (xy) {
        read = rtablexyu(file, &rows, &fileColumns, &data, ";", nullptr) == 1;
        for (int k = 0; read && k < n; ++k) {
            if (ip[5 + k] > fileColumns) {
                PrintColumnFault(ip[5 + k], file, fileColumns, k + 1);
                RaiseSubmodelLevel(&check, kSubmodelFatal);
            }
        }
    } else {
        if (kind == kTableUndefined) {
            VexFprintf(stderr, "\nUndetermined format in table '%s'.\nAssuming 1D table.\n", file);
            RaiseSubmodelLevel(&check, kSubmodelWarning);
        }
        read = rtable1d(file, &rows, &x, &y) >= 0 && rows >= 0;
        for (int k = 0; read && k < n; ++k) {
            if (ip[5 + k] >= 3) {
                PrintColumnFault(ip[5 + k], file, 2, k + 1);
                RaiseSubmodelLevel(&check, kSubmodelWarning);
            }
        }
    }
    if (!read) RaiseSubmodelLevel(&check, kSubmodelFatal);

    if (read && rangesOk && check.level < kSubmodelFatal) {
        for (int k = 0; k < n; ++k) {
            double* abscissa = xy ? data : x;
            double* values = xy ? data + static_cast<long>(ip[5 + k] - 1) * rows : y;
            is[k] = BuildSpline(s, rows, abscissa, values, rp);
            if (is[k] < 0) {
                if (xy) VexFprintf(stderr, "Please check column %d of table '%s'.\n", ip[5 + k], file);
                RaiseSubmodelLevel(&check, kSubmodelFatal);
                break;
            }
        }
    }
    VexFree(data);
    VexFree(x);
    VexFree(y);
    CheckRanges(&check, s, ip, n, true);
    EndSubmodelChecks(&check);
}

void sigfxa01_calc(int* inst, int* columns, double* u, double* input, double*, int* ip, char** tp, int* is) {
    const int n = *columns;
    if (n <= 0) return;
    const Settings s = ReadSettings(ip, n);
    for (int k = 0; k < n; ++k) {
        int ok = 1;
        if (s.interpolation == kStairs && s.outputValue != 1) {
            u[k] = 0.0;  // a step function has no slope (the initialisation warned)
        } else if (s.outputValue == 2) {
            int direction = 1;
            ok = splevald(&is[k], &direction, input, &u[k]);
        } else if (s.outputValue == 3) {
            int directions[2] = {1, 1};
            ok = splevald2(&is[k], directions, input, &u[k]);
        } else {
            ok = spleval(&is[k], input, &u[k]);
        }
        if (ok == 0) {
            VexFprintf(stderr, "Please check column %d of table '%s'.\n", ip[5 + k], TableName(tp));
            SubmodelFatalStop(kName, *inst);
            return;
        }
    }
    // Every output shares the abscissa: the first spline tracks where the input stands.
    if (s.action > 1 && splextrapol(&is[0], input) == 1) {
        VexFprintf(stderr, "\nInput data (%g) is out of bounds in %s instance %d (t=%g).\n", *input, kName, *inst,
                   GetEvaluationTime());
        if (s.action == 3) {
            VexFprintf(stderr, "Terminating the program.\n");
            SystemExit(1);
        } else if (s.action == 4) {
            VexFprintf(stderr, "Terminating the program.\n");
            SystemExit(0);
        }
    }
}
