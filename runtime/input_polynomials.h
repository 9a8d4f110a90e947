// Time polynomials of the model inputs.
#pragma once

struct InputPolynomials {
    unsigned count;
};

// 0, or -3 when the record cannot be allocated.
int CreateInputPolynomials(InputPolynomials** out, unsigned count);
// 0; a null argument or record is accepted.
int FreeInputPolynomials(InputPolynomials** polynomials);
