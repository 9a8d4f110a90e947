/* What the Debian build of the reference sparse kit leaves to its caller: the coefficient
 * callbacks of its matrix generators (never reached by the routines we compare) and the
 * dot product of its iterative solvers. Loaded with RTLD_GLOBAL before the kit so that the
 * kit's references resolve here; BLAS comes in as this library's dependency. */
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);

double distdot_(const int* n, const double* x, const int* incx, const double* y, const int* incy) {
    return ddot_(n, x, incx, y, incy);
}

#define VEX_UNUSED_CALLBACK(name) \
    double name(void) { return 0.0; }
VEX_UNUSED_CALLBACK(afun_)
VEX_UNUSED_CALLBACK(bfun_)
VEX_UNUSED_CALLBACK(cfun_)
VEX_UNUSED_CALLBACK(dfun_)
VEX_UNUSED_CALLBACK(efun_)
VEX_UNUSED_CALLBACK(ffun_)
VEX_UNUSED_CALLBACK(gfun_)
VEX_UNUSED_CALLBACK(hfun_)
VEX_UNUSED_CALLBACK(afunbl_)
VEX_UNUSED_CALLBACK(bfunbl_)
VEX_UNUSED_CALLBACK(cfunbl_)
VEX_UNUSED_CALLBACK(dfunbl_)
VEX_UNUSED_CALLBACK(efunbl_)
VEX_UNUSED_CALLBACK(ffunbl_)
VEX_UNUSED_CALLBACK(gfunbl_)
VEX_UNUSED_CALLBACK(betfun_)
VEX_UNUSED_CALLBACK(gamfun_)
VEX_UNUSED_CALLBACK(funb_)
VEX_UNUSED_CALLBACK(func_)
VEX_UNUSED_CALLBACK(fung_)
