// The liquid library's reporter (errors stop the run, warnings return), its quiet flag and
// the two per-fluid accumulators.
#pragma once

#include "fluids/thh/thh_nodes.h"

void tfreport(ThhNode* node, int level, const char* text);
void tferror(ThhNode* node, const char* text);
void tfwarning(ThhNode* node, const char* text);
int tfgetquiet();
ThhFluidRegistry* tfsetquiet(int flag);

int tfsetaccumulator1_(double* acc, int* index);
int tfsetaccumulator2_(double* acc, int* index);
double* tfaddaccumulator1_(double* value, int* index);
double* tfaddaccumulator2_(double* value, int* index);
void tfaddaccumulatorsnode_(ThhNode* node, int* index);
