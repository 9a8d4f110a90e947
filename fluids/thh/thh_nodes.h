// State points of the liquid library. Temporary nodes live on the caller's stack for one
// call; registered nodes live in the table of the "THH_Nodes" slot, point to a submodel's
// variables, cache derived values and come in pairs: the twin (handle + 1) takes the
// updates made while a Jacobian is computed.
#pragma once
#include <cstdint>

#include "fluids/thh/thh_registry.h"

// Indexes both valid[] and value[] of a node; kThhCacheCount, eight here, sizes those two arrays,
// so a new slot must go before it.
enum ThhCacheSlot : int {
    kThhCacheRho = 0,
    kThhCacheRhoLiq,
    kThhCacheRhoGas,
    kThhCacheRhoVap,
    kThhCacheH,
    kThhCacheMu,
    kThhCacheNu,
    kThhCacheReleased,
    kThhCacheCount
};

struct ThhNode {
    void* user_data;
    double* p;
    double p_own;
    // tfcheckrange writes through T when it clamps a temperature below minus kThhKelvin, so T must
    // point at writable storage.
    double* T;
    double T_own;
    double* x;
    double x_own;
    double* xu;
    double xu_own;
    double* dp;
    double* dT;
    double* dx;
    double* dxu;
    int32_t isentropic_spline;
    int32_t xu_init;
    // Record of the node's liquid, read by tfcheckrange for the limits and the once-only flags. It
    // points into the registry array, which thCreateFluidProp may move when it grows; that is why
    // thCreateFluidProp calls tfrebindnodes after each definition.
    th_fluid* fluid;
    int32_t fluid_index;
    char submodel[64];
    int32_t instance;
    int32_t kind;
    int32_t valid[kThhCacheCount];  // by ThhCacheSlot
    double cache_p;
    double cache_T;
    double cache_x;
    double cache_xu;
    double value[kThhCacheCount];  // by ThhCacheSlot
    double spare[3];
};

// Storage of the registered nodes as returned by thh_node_table; nodes holds count entries.
struct ThhNodeTable {
    ThhNode* nodes;
    int32_t count;
};

int InitGlobalThhNodesIfNecessary();
ThhNodeTable* thh_node_table();
void tfcreatethhnode(ThhNode** node, int* handle);
ThhNode* tfgetnode(int handle);
// Handles cross this interface as doubles, as in the nd_ accessors below and the handle that
// tfregisternode fills.
ThhNode* tfgetnodend_(double* handle);
// Called by thCreateFluidProp after every fluid definition, since growing the record array can
// move the record that a node's fluid points to.
void tfrebindnodes();
// tfcheckrangepti_ uses this to wrap a bare pressure and temperature in a node on its own stack
// before checking the range.
double* tfinittempnode(ThhNode* node, double* p, double* T, int* index);
void tfinittempnodex(ThhNode* node, double* p, double* T, int* index, double* x, double* xu);
void tfupdatenodecache(ThhNode* node);
void tfregisternode2(double* p, double* T, double* x, double* xu, int* index, int kind, double* handle, int* aeropt,
                     int* xu_init, int* status, char* submodel, int instance);
void tfregisternode(double* p, double* T, double* x, double* xu, int* index, int kind, double* handle, int* aeropt,
                    int* xu_init, int* status);
double tfupdatenode(double* p, double* T, double* x, double* xu, double* handle);
double tfupdatenodedirect(double* p, double* T, double* x, double* xu, double* handle);
void tfsetnodepointers(double* handle, double* p, double* T, double* x, double* xu, double* dp, double* dT, double* dx,
                       double* dxu);
void tfcreatenodepair(double* p, double* T, int* index);
double tfupdatenodebyhandle(double* p, double* T, int* index, double* handle_in, double* handle_out);
void tfupdatenodetemperature(ThhNode* node);
void tfinittemperature(double* p, double* T, double* p_init, double* T_init, int* index);
void tfreinitnodetemperatures(int* index);
void tfreinitalltemperatures();
void tfenabletemperature(double* T);
void tfdisabletemperature(double* T);
// Has the (code, slot) shape of the end-data releases, like ReleaseGlobalThhProps, which receives
// the address of its property cell as slot.
void ReleaseGlobalThhNodes(int code, void* slot);

// Accessors.
double tfgetcachepnd_(double* handle);
double tfgetcacheTnd_(double* handle);
double tfgetxund_(double* handle);
double tfgetxnd_(double* handle);
double tfgetxunode(ThhNode* node);
double tfgetxnode(ThhNode* node);
double tfgetpnode(ThhNode* node);
double tfgetTnode(ThhNode* node);
th_fluid* tfgetfluidnode(ThhNode* node);
int tfgetfluidindexnode(ThhNode* node);
int tfgetfluidindexnd_(double* handle);
char* tfgetsubmodelnode(ThhNode* node);
int tfgetinstancenode(ThhNode* node);
double tfgetpownnode(ThhNode* node);
double tfgetTownnode(ThhNode* node);
void tfsetdpnode(ThhNode* node, double value);
void tfsetdTnode(ThhNode* node, double value);
void tfsetdxnode(ThhNode* node, double value);
void tfsetdxunode(ThhNode* node, double value);
void* tfgetuserdatanode(ThhNode* node);
void tfsetuserdatanode(ThhNode* node, void* data);
void* tfidentity(void* pointer);
