#include "timevalue.h"

#include "checkedmath.h"

#include <cmath>

namespace tessaly {

namespace {

// Annual percent to monthly fraction; kept as an extended constant so the
// conversion loses nothing before the product is stored.
constexpr long double kPercentPerYearToMonthly = 1.0L / 1200.0L;

// ln|expm1(y)| without overflow for large y.
long double lnAbsExpm1(long double y)
{
    if (y > 64)
        return y + std::log1p(-std::exp(-y));
    return std::log(std::fabs(std::expm1(y)));
}

// The annuity factor A(x) = (1 - e^(-N x)) / (e^x - 1), x = ln(1 + r), is
// strictly monotone and log-convex in x for every N with |N| >= 2, so Newton's
// method on h(x) = ln|A(x)| - ln|k| converges monotonically once it stands on
// the side where h > 0, and at most one step overshoots to get there. A
// bracket kept from the signs seen guards the rare step that rounding spoils.
class RateSolver {
public:
    RateSolver(std::int32_t months, long double target)
        : m_n(months), m_lnTarget(std::log(std::fabs(target)))
    {
    }

    long double solve()
    {
        long double x = 0;
        long double hx = h(x);
        if (hx == 0)
            return 0;
        note(x, hx);
        for (int iteration = 0; iteration < 200; ++iteration) {
            long double next = x - hx / slope(x);
            if (!std::isfinite(next) || (haveBracket() && !(next > lowerX() && next < upperX())))
                next = haveBracket() ? (m_posX + m_negX) / 2 : x + (hx > 0 ? 1 : -1) * m_direction;
            const long double hn = h(next);
            const bool done = hn == 0 || std::fabs(next - x) <= 1e-15L * std::fabs(next) + 1e-300L;
            x = next;
            hx = hn;
            if (done)
                break;
            note(x, hx);
            if (haveBracket() && std::fabs(m_posX - m_negX) <= 1e-16L * std::fabs(x))
                break;
        }
        return x;
    }

private:
    long double h(long double x) const
    {
        if (x == 0)
            return std::log(std::fabs(static_cast<long double>(m_n))) - m_lnTarget;
        const long double nx = -static_cast<long double>(m_n) * x;
        if (std::fabs(nx) < 11000 && std::fabs(x) < 11000) {
            const long double ratio = std::expm1(nx) / std::expm1(x);
            if (std::isfinite(ratio) && ratio != 0)
                return std::log(std::fabs(ratio)) - m_lnTarget;
        }
        return lnAbsExpm1(nx) - lnAbsExpm1(x) - m_lnTarget;
    }

    // d/dx ln|expm1(y)| = 1 / (1 - e^-y); the two poles at x = 0 cancel, so
    // near zero the limit -(N + 1) / 2 is used instead of the difference.
    long double slope(long double x) const
    {
        const long double n = m_n;
        if (std::fabs(n * x) < 1e-6L)
            return -(n + 1) / 2 + (n * n - 1) * x / 12;
        const auto d = [](long double y) { return -1 / std::expm1(-y); };
        return -n * d(-n * x) - d(x);
    }

    // h falls with x for N > 0 and rises for N < 0.
    void note(long double x, long double hx)
    {
        const bool positiveSide = hx > 0;
        if (positiveSide) {
            m_posX = x;
            m_havePos = true;
        } else {
            m_negX = x;
            m_haveNeg = true;
        }
    }
    bool haveBracket() const { return m_havePos && m_haveNeg; }
    long double lowerX() const { return std::fmin(m_posX, m_negX); }
    long double upperX() const { return std::fmax(m_posX, m_negX); }

    std::int32_t m_n;
    long double m_lnTarget;
    long double m_direction = m_n > 0 ? 1 : -1;
    long double m_posX = 0, m_negX = 0;
    bool m_havePos = false, m_haveNeg = false;
};

} // namespace

Real48 CalcPayment(std::int32_t months, Real48 principal, Real48 monthlyRate)
{
    if (months == 0)
        return 0;
    const long double n = months;
    if (monthlyRate == 0)
        return store48(checked::div(principal, n));
    const long double lnq = checked::ln(1 + static_cast<long double>(monthlyRate));
    const Real48 t = store48(checked::exp(-n * lnq));
    return store48(checked::div(checked::mul(principal, monthlyRate), 1 - static_cast<long double>(t)));
}

Real48 CalcPV(std::int32_t months, Real48 futureValue, Real48 annualPercent, Real48 payment)
{
    const long double n = months;
    if (annualPercent == 0)
        return store48(checked::mul(payment, n));
    const Real48 r = store48(annualPercent * kPercentPerYearToMonthly);
    const Real48 q = store48(static_cast<long double>(r) + 1);
    const long double lnq = checked::ln(q);
    const Real48 a = store48(checked::exp(-n * lnq));
    const long double b = checked::finite(static_cast<long double>(futureValue) * r + payment);
    const Real48 c = store48(b - checked::mul(payment, checked::exp(n * lnq)));
    return store48(checked::div(-checked::mul(a, c), r));
}

Real48 CalcIR(std::int32_t months, Real48 principal, Real48 deductedFraction, Real48 payment)
{
    const Real48 netPrincipal = store48(principal * (1 - static_cast<long double>(deductedFraction)));
    if (months == 0 || netPrincipal == 0 || payment == 0)
        return 0;

    // A rate r > -1 solves principal = payment * A(r) only where the ratio
    // lies in the range of the annuity factor: (0, inf) for N > 0 and
    // (-inf, -1) for N < 0; for N = -1 the factor is -1 at every rate.
    const long double ratio = static_cast<long double>(netPrincipal) / payment;
    if (months == -1) {
        if (ratio == -1)
            return 0;
        throw MathError(MathError::InvalidOperation);
    }
    if (months > 0 ? !(ratio > 0) : !(ratio < -1))
        throw MathError(MathError::InvalidOperation);

    const long double x = RateSolver(months, ratio).solve();
    const Real48 monthly = store48(std::expm1(x));
    return store48(checked::mul(monthly, 1200));
}

Real48 CalcNUM(Real48 principal, Real48 payment, Real48 annualPercent)
{
    const Real48 r = store48(annualPercent * kPercentPerYearToMonthly);
    if (r == 0)
        return store48(checked::div(principal, payment));
    const long double x = 1 - checked::div(checked::mul(r, principal), payment);
    if (!(x > 0))
        return 0;
    const Real48 years = store48(checked::div(checked::ln(x), -12 * checked::ln(1 + static_cast<long double>(r))));
    return store48(checked::mul(years, 12));
}

} // namespace tessaly
