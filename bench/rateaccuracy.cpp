// Reads "months principal payment" lines, stores the amounts as the grid
// does and prints them with the annual rate annualRate finds, at full precision,
// for bench/rate_accuracy.py to compare with the exact root.
#include "arith/real48.h"
#include "arith/timevalue.h"

#include <cstdio>
#include <exception>

int main()
{
    int months = 0;
    double principal = 0, payment = 0;
    while (std::scanf("%d %lf %lf", &months, &principal, &payment) == 3) {
        const double p = tessaly::store48(principal);
        const double m = tessaly::store48(payment);
        try {
            std::printf("%d %.17g %.17g %.17g\n", months, p, m, tessaly::annualRate(months, p, 0, m));
        } catch (const std::exception &) {
            std::printf("%d %.17g %.17g error\n", months, p, m);
        }
    }
    return 0;
}
