#include "timevalue.h"

#include "checkedmath.h"

#include <cmath>
#include <limits>

namespace tessaly {

namespace {

// ln|expm1(y)| without overflow for large y.
template <typename T>
T lnAbsExpm1(T y)
{
    if (y > 64)
        return y + std::log1p(-std::exp(-y));
    return std::log(std::fabs(std::expm1(y)));
}

// The annuity factor A(x) = (1 - e^(-N x)) / (e^x - 1), x = ln(1 + r), is
// strictly monotone and log-convex in x for every N with |N| >= 2, so
// h(x) = ln|A(x)| - ln|k| is smooth, monotone and nearly straight, and Halley's
// iteration on it converges within a few steps. A bracket kept from the signs
// seen turns any step that leaves it into a bisection, so it converges always.
template <typename T>
class RateSolver {
public:
    // Iterates until a step moves x by no more than `tolerance` relative.
    RateSolver(std::int32_t months, T target, T tolerance)
        : m_n(static_cast<T>(months)), m_lnTarget(std::log(std::fabs(target))),
          m_tolerance(tolerance)
    {
    }

    // h(x), with e^(-N x) - 1 and e^x - 1 handed back for the step.
    T h(T x, T &u, T &v) const
    {
        if (x == 0) {
            u = v = 0;
            return std::log(std::fabs(m_n)) - m_lnTarget;
        }
        const T nx = -m_n * x;
        u = std::expm1(nx);
        v = std::expm1(x);
        const T ratio = u / v;
        if (std::isfinite(ratio) && ratio != 0)
            return std::log(std::fabs(ratio)) - m_lnTarget;
        return lnAbsExpm1(nx) - lnAbsExpm1(x) - m_lnTarget;
    }

    // The Halley step -2 h h' / (2 h'^2 - h h'') from h and its first two
    // derivatives, which follow from u and v without further exponentials:
    //   h'  = -N (1 + u) / u - (1 + v) / v
    //   h'' = -N^2 (1 + u) / u^2 + (1 + v) / v^2
    // The poles at x = 0 cancel, so near zero their series stand in.
    T step(T x, T hx, T u, T v) const
    {
        T d1, d2;
        if (std::fabs(m_n * x) < T(1e-6)) {
            d1 = -(m_n + 1) / 2 + (m_n * m_n - 1) * x / 12;
            d2 = (m_n * m_n - 1) / 12;
        } else if (!std::isfinite(u) || !std::isfinite(v)) {
            const auto d = [](T y) { return -1 / std::expm1(-y); };
            d1 = -m_n * d(-m_n * x) - d(x);
            d2 = 0; // far out on an exponential flank: plain Newton
        } else {
            const T pu = (1 + u) / u, pv = (1 + v) / v;
            d1 = -m_n * pu - pv;
            d2 = -m_n * m_n * pu / u + pv / v;
        }
        const T halley = -2 * hx * d1 / (2 * d1 * d1 - hx * d2);
        return std::isfinite(halley) && halley * hx * d1 < 0 ? halley : -hx / d1;
    }

    // Stops after a step of at most `tolerance` relative: convergence is
    // cubic, so the point that step reaches is good far beyond it and needs
    // no further evaluation.
    T solve(T start)
    {
        T u, v;
        T x = start;
        T hx = h(x, u, v);
        for (int iteration = 0; iteration < 200 && hx != 0; ++iteration) {
            note(x, hx);
            T next = x + step(x, hx, u, v);
            const bool newton = std::isfinite(next) && (!haveBracket() || (next > lower() && next < upper()));
            if (!newton)
                next = haveBracket() ? (m_posX + m_negX) / 2 : x + (hx > 0 ? 1 : -1) * direction();
            if (newton && std::fabs(next - x) <= m_tolerance * std::fabs(next))
                return next;
            if (haveBracket() && std::fabs(m_posX - m_negX) <= std::numeric_limits<T>::epsilon() * std::fabs(next))
                return next;
            x = next;
            hx = h(x, u, v);
        }
        return x;
    }

private:
    T direction() const { return m_n > 0 ? 1 : -1; } // h falls with x for N > 0
    void note(T x, T hx)
    {
        if (hx > 0) {
            m_posX = x;
            m_havePos = true;
        } else {
            m_negX = x;
            m_haveNeg = true;
        }
    }
    bool haveBracket() const { return m_havePos && m_haveNeg; }
    T lower() const { return std::fmin(m_posX, m_negX); }
    T upper() const { return std::fmax(m_posX, m_negX); }

    T m_n;
    T m_lnTarget;
    T m_tolerance;
    T m_posX = 0, m_negX = 0;
    bool m_havePos = false, m_haveNeg = false;
};

// The root is found in double: a double carries 13 bits more than the 40 a
// stored rate keeps, the iteration runs to the last of them, and the x87
// extended functions cost ten times as much for digits that storing drops.
double solveMonthlyLog(std::int32_t months, long double ratio)
{
    // For N > 0, ln(1 + 1/k) solves the equation without its e^(-N x) term
    // and always lies above the root, close to it for ordinary loans.
    const double start = months > 0 ? std::log1p(1 / static_cast<double>(ratio)) : 0.0;
    return RateSolver<double>(months, static_cast<double>(ratio), 1e-6).solve(start);
}

// The grid asks for the same discount factor eleven times a column; these
// remember the last one. The values depend on the arguments alone.
struct DiscountCache {
    std::int32_t months = 0;
    Real48 rate = 0;
    bool valid = false;
    // 1 - q^-N and q^N - 1, not stored: at low rates and short terms q^-N
    // lies so close to 1 that a 40-bit copy of it, or of q = 1 + r, leaves
    // few correct digits in the difference (a billion over a year at 0.001 %
    // would be $2.11 a month short).
    long double paidOff = 0;  // 1 - q^-N
    long double discount = 0; // q^-N, stored; presentValue only
    long double growth = 0;   // q^N, presentValue only
};

// N ln(1 + r), from r itself rather than from a rounded 1 + r.
long double periodsLog(std::int32_t months, long double rate)
{
    if (!(rate > -1))
        throw MathError(rate == -1 ? MathError::DivisionByZero : MathError::InvalidOperation);
    return checked::finite(static_cast<long double>(months) * std::log1p(rate));
}

} // namespace

long double paidOffFraction(std::int32_t months, long double monthlyRate)
{
    return -checked::finite(std::expm1(-periodsLog(months, monthlyRate)));
}

Real48 monthlyPayment(std::int32_t months, Real48 principal, Real48 monthlyRate)
{
    if (months == 0)
        return 0;
    const long double n = months;
    if (monthlyRate == 0)
        return store48(checked::div(principal, n));
    thread_local DiscountCache cache;
    if (!cache.valid || cache.months != months || cache.rate != monthlyRate) {
        cache.valid = false;
        const long double nlnq = periodsLog(months, monthlyRate);
        // The failures stay those of the stored discount: beyond the range
        // an overflow, and a rate too small to move it off 1 no payment.
        if (store48(checked::exp(-nlnq)) == 1)
            throw MathError(MathError::DivisionByZero);
        cache.paidOff = paidOffFraction(months, monthlyRate);
        cache.months = months;
        cache.rate = monthlyRate;
        cache.valid = true;
    }
    return store48(checked::div(checked::mul(principal, monthlyRate), cache.paidOff));
}

Real48 presentValue(std::int32_t months, Real48 futureValue, Real48 annualPercent, Real48 payment)
{
    if (annualPercent == 0)
        return store48(checked::mul(payment, static_cast<long double>(months)));
    const Real48 r = store48(annualPercent * kPercentPerYearToMonthly);
    // The factors depend on N and the rate alone.
    thread_local DiscountCache cache;
    if (!cache.valid || cache.months != months || cache.rate != annualPercent) {
        cache.valid = false;
        const long double nlnq = periodsLog(months, r);
        cache.paidOff = paidOffFraction(months, r);
        cache.discount = store48(checked::exp(-nlnq));
        cache.growth = checked::exp(nlnq);
        cache.months = months;
        cache.rate = annualPercent;
        cache.valid = true;
    }
    // Where a stored p q^N would be out of range, it still overflows.
    store48(checked::mul(payment, cache.growth));
    // q^-N (p - p q^N + fv r) / -r, that is p (1 - q^-N) / r - fv q^-N,
    // with no difference of nearly equal numbers left.
    const long double annuity = checked::div(checked::mul(payment, cache.paidOff), r);
    return store48(checked::finite(annuity - checked::mul(futureValue, cache.discount)));
}

std::optional<Real48> annualRateRoot(std::int32_t months, Real48 principal, Real48 deductedFraction,
                                     Real48 payment)
{
    const Real48 netPrincipal = store48(principal * (1 - static_cast<long double>(deductedFraction)));
    if (months == 0 || netPrincipal == 0)
        return 0;
    if (payment == 0)
        return std::nullopt;

    // A rate r > -1 solves principal = payment * A(r) only where the ratio
    // lies in the range of the annuity factor: (0, inf) for N > 0 and
    // (-inf, -1) for N < 0; for N = -1 the factor is -1 at every rate.
    const long double ratio = static_cast<long double>(netPrincipal) / payment;
    if (months == -1)
        return ratio == -1 ? std::optional<Real48>(0) : std::nullopt;
    if (months > 0 ? !(ratio > 0) : !(ratio < -1))
        return std::nullopt;
    if (ratio == months)
        return 0; // the payments add up to the principal exactly

    const Real48 monthly = store48(std::expm1(solveMonthlyLog(months, ratio)));
    return store48(checked::mul(monthly, 1200));
}

Real48 annualRate(std::int32_t months, Real48 principal, Real48 deductedFraction, Real48 payment)
{
    if (payment == 0)
        return 0;
    if (const std::optional<Real48> rate = annualRateRoot(months, principal, deductedFraction, payment))
        return *rate;
    throw MathError(MathError::InvalidOperation);
}

Real48 monthsToRepay(Real48 principal, Real48 payment, Real48 annualPercent)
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
