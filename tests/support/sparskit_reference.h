// Test and benchmark support: the routines of Debian's sparse kit (libskit, from
// libsparskit2.0) loaded at run time, under the names of our own kit. Their argument lists
// are ours: every argument by address, arrays from position 1.
#pragma once
#include <string>

#include "solvers/linear/sparse_kit.h"

// Every routine of our kit that the reference has (it has no ATOB).
#define VEX_SPARSKIT_ROUTINES(X)                                                                                  \
    X(QSPLIT, qsplit_) X(ILUT, ilut_) X(ILUTP, ilutp_) X(LUSOL, lusol_) X(APLB, aplb_) X(APLB1, aplb1_)           \
    X(APLSB1, aplsb1_) X(DIAMUA, diamua_) X(AMUDIA, amudia_) X(AMUX, amux_) X(CSRDNS, csrdns_)                   \
    X(COOCSR, coocsr_) X(COICSR, coicsr_) X(CSRCOO, csrcoo_) X(CSRCSC2, csrcsc2_) X(CSRCSC, csrcsc_)             \
    X(RPERM, rperm_) X(CPERM, cperm_) X(DPERM, dperm_) X(DVPERM, dvperm_) X(IVPERM, ivperm_) X(DIAPOS, diapos_)  \
    X(APLSCA, aplsca_) X(GETBWD, getbwd_) X(CSRBND, csrbnd_) X(INFDIA, infdia_) X(CSRDIA, csrdia_)               \
    X(RNRMS, rnrms_) X(ROSCAL, roscal_) X(ADD_LVST, add_lvst_) X(BFS, bfs_) X(STRIPES, stripes_)                 \
    X(MASKDEG, maskdeg_) X(PERPHN, perphn_) X(DBLSTR, dblstr_) X(RVERSP, rversp_)

struct SparskitReference {
    bool available = false;
    std::string reason;  // why it is not available
#define VEX_SPARSKIT_MEMBER(ours, theirs) decltype(&::ours) ours = nullptr;
    VEX_SPARSKIT_ROUTINES(VEX_SPARSKIT_MEMBER)
#undef VEX_SPARSKIT_MEMBER
};

// Loaded on first use, once per process.
const SparskitReference& Sparskit();
