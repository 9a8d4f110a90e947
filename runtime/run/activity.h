// Activity records: the time integral of |power| of one element of a submodel instance,
// kept per element and instance in the current system and written into a variable of the
// submodel at every call.
#pragma once

struct ActivityEntry {
    char* key;  // "SUBMODEL_ELEMENT_INSTANCE"
    char* submodelName;
    int instance;  // 1-based
    char* domain;
    char* elementName;
    double integral;
    double lastPower;
    double lastTime;
    double* output;
};

// The record of the "ACTIVITY" property slot.
struct ActivityList {
    ActivityEntry* entries;
    int count;
    int capacity;
};

// Called at every evaluation with the element's power. *handle is the instance's cell: 0
// before the first call, then the entry's 1-based position. The first call makes the
// entry and writes 0 (in a continuation run the integral goes on from *activity); later
// calls add the trapezoid of |power| since the previous call, with the zero crossing
// interpolated when the power changed sign.
void setactivity(int* handle, double* activity, double* power, const char* submodelName, int* instance,
                 const char* domain, const char* elementName);
// The same for texts given with lengths rather than terminators.
void setactivity_(int* handle, double* activity, double* power, int* instance, const char* submodelName,
                  const char* domain, const char* elementName, int nameLength, int domainLength, int elementLength);

int GetActivityCount();
// The integral of entry *index (0-based); 0 outside the list.
double GetActivityValue(int* index);
void ResetActivities();
// "\n INDEX LIST\n", then "%d: %s\n" (position, key) per entry, on standard output.
void PrintActivityIndex();
