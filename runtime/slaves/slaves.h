// Slave executables over pipes and external programs.
//
// A master starts a slave (another simulation executable), hands it parameters once and
// at every exchange its inputs, and reads back the slave's outputs. Values travel as raw
// int32 and IEEE doubles in the machine's byte order over two anonymous pipes whose
// slave-side descriptors the slave gets on its command line or through the file
// "VEXfileind" in the current directory. Every failure prints its message to the error
// stream and stops the run with SystemExit (1).
#pragma once

// The master's record of one slave. The slave's two ends are closed in the master once
// the slave runs (they are -1 then), so that a slave that dies gives the master an end
// of file instead of a wait for ever.
struct SlavePipes {
    int pipe1Read;   // the slave reads from it
    int pipe1Write;  // the master writes to it
    int pipe2Read;   // the master reads from it
    int pipe2Write;  // the slave writes to it
};

// The host may register, in the system's named registry under this name with key 0, a
// function that takes over the read end of a pipe carrying a slave's standard error
// (stream 2) or standard output (stream 1) and reads it on a thread of its own; it must
// close the descriptor when it is done.
constexpr const char* kPipeReadingEntry = "Activate_Pipe_Reading_Thread";
using PipeReadingFunction = void (*)(int descriptor, int stream);

// The file through which a slave started by path finds its descriptors.
constexpr const char* kSlaveFileIndex = "VEXfileind";

// Master side. Name and instance are the calling submodel's, for the messages.
// The slave "<circuit>.slaves_dir/<base name of modelPath>_.exe", started with the circuit
// name and the two descriptors as arguments (then "-batch" and the run id in a batch run),
// and the start handshake.
void StartSlave(const char* submodel, const int* instance, const char* modelPath, SlavePipes* pipes, int realCount,
                const double* reals, int intCount, const int* ints, int inputCount, int outputCount,
                const char* circuitName);
// The same for an executable named by a path (a leading $NAME/ expanded), started with no
// argument but its name; the descriptors travel through "VEXfileind".
void StartSlaveByPath(const char* submodel, const int* instance, const char* path, SlavePipes* pipes,
                      int realCount, const double* reals, int intCount, const int* ints, int inputCount,
                      int outputCount);
// The marker 1, the inputs and the discontinuity variable (the master's evaluation flag).
void SendSlaveInputs(const char* submodel, const int* instance, SlavePipes* pipes, int inputCount,
                     const double* inputs, int discontinuityVariable);
// The inputs and the discontinuity variable, without the marker.
void WriteSlaveInputs(const char* submodel, const int* instance, SlavePipes* pipes, int inputCount,
                      const double* inputs, int discontinuityVariable);
// A status word (0: the slave has stopped, which stops the run), then ReadSlaveOutputs.
void ReceiveSlaveOutputs(const char* submodel, const int* instance, SlavePipes* pipes, int outputCount,
                         double* outputs);
// The outputs and the slave's discontinuity flag, which goes to ReportDiscontinuity.
void ReadSlaveOutputs(const char* submodel, const int* instance, SlavePipes* pipes, int outputCount,
                      double* outputs);
void ExchangeSlaveValues(const char* submodel, const int* instance, SlavePipes* pipes, int inputCount,
                         const double* inputs, int outputCount, double* outputs, int discontinuityVariable);
// The slave's end-of-run report.
void ProcessSlaveAtEnd(const char* submodel, const int* instance, SlavePipes* pipes, int outputCount,
                       double* outputs);

// Slave side. descriptors[0] is read from, descriptors[1] written to.
// Announces the four counts, reads the parameters, confirms, and marks the process a slave.
void SlaveHandshake(int descriptors[2], int* realCount, double* reals, int* intCount, int* ints, int* inputCount,
                    int* outputCount);
void SlaveHandshakeFromFile(int descriptors[2], int* realCount, double* reals, int* intCount, int* ints,
                            int* inputCount, int* outputCount);
// The inputs and the master's discontinuity variable (into *variable).
void SlaveReceiveInputs(int* readDescriptor, int* inputCount, double* inputs, int* variable);
// During the master's discontinuity check, a change makes the slave report a discontinuity.
void SlaveReportDiscontinuity(int* changed);
// The outputs and the discontinuity flag (1 when a change was reported during a check).
void SlaveSendOutputs(int* writeDescriptor, int* outputCount, double* outputs);
// 1 when this process runs as a slave (set by the handshake).
int IsSlaveProcess();
void ReadSlaveFileIndex(int descriptors[2]);
// Move count values through the descriptor; a short transfer is fatal.
void ReadPipeReals(int* descriptor, int* count, double* values);
void WritePipeReals(int* descriptor, int* count, const double* values);
void ReadPipeInts(int* descriptor, int* count, int* values);
void WritePipeInts(int* descriptor, int* count, const int* values);

// External programs: started and waited for. With search 1 the program is looked up
// along PATH, with 0 it must be an executable at the path (a leading $NAME/ expanded).
// A null argument vector gives the program its own name as its only argument.
void RunExternalProgram(const char* submodel, const int* instance, const char* path, char* const* arguments,
                        int search);
void RunExternalProgramInPath(const char* submodel, const int* instance, const char* path, char* const* arguments);
void RunExternalProgramAtPath(const char* submodel, const int* instance, const char* path, char* const* arguments);

// End-of-run callbacks, registered with the child's process id.
void KillSlave(int code, int handle);
void RemoveSlaveFileIndex(int code, int argument);
