// A mixture whose phase envelope cannot be traced is refused at set-up with the envelope's two
// messages, and the half-built record is released with the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"

namespace {

class TpfEnvelopeFailure : public tpftest::TpfRun {};

TEST_F(TpfEnvelopeFailure, AnUntraceableEnvelopeRefusesTheMixture) {
    // A feed that lacks one of its components (R32 with no R125), and hydrogen with one molecule
    // of water in ten.
    struct Case {
        std::vector<int> codes;
        std::vector<double> mass;
    };
    const std::vector<Case> cases = {{{9, 11}, {1.0, 0.0}}, {{1, 5}, {0.5, 0.5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes[1]);
        std::vector<int> codes = c.codes;
        std::vector<double> mass = c.mass;
        int index = -1;
        Captured() = CapturedOutput{};
        EXPECT_EQ(
            tpf_register_fluid_(kTpfUserMixtureCode, kTpfModelMixture, 2, codes.data(), mass.data(), 9, 1, &index), 2);
        EXPECT_EQ(Captured().err,
                  "\nmixture saturation curve process error: unable to determine saturation curve"
                  "\ntwo-phase fluid mixture initialization error");
    }
}

}  // namespace
