/*
 * Implements the vector, quaternion, matrix and colour operations that are too long for the
 * header. Angles go in and out in degrees and are turned into radians only around the
 * trigonometric calls. Matrices are stored as m[column][row] and multiply column vectors, so in a
 * product the right-hand factor acts first, as it does with quaternions. Degenerate input such as
 * a zero axis or a singular matrix mostly gets a plain fallback value instead of a division by
 * zero.
 */
#include "engine/core/Math.h"

namespace Gv {

// Never overshoots for a positive maxDelta: from 0 towards 10 with a step of 3 gives 3, while from
// 8 it lands exactly on 10. A negative maxDelta moves away from the target.
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float Vector3::Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp. The
    // result is unsigned, from 0 to 180.
    return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

// Expects a unit quaternion, as nothing here divides by its length. A quarter turn about y, (0,
// 0.707, 0, 0.707), takes (0, 0, 1) to (1, 0, 0): t is (1.414, 0, 0), t * w gives x = 1, and the
// last cross product cancels z.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < Epsilon) return Identity();
    return {x / m, y / m, z / m, w / m};
}

// The conjugate divided by the squared length, so it also inverts quaternions that are not of unit
// length.
Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < Epsilon) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.Normalized();
    if (a.SqrMagnitude() == 0.0f) return Identity();
    // Half the angle, because rotating a vector applies the quaternion on both sides; 90 degrees
    // gives sine and cosine 0.707.
    float h = degrees * Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// The rightmost factor acts first: z, then x, then y. EulerAngles takes the rotation apart in this
// same order, so the two must change together.
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) * AngleAxis(ez, Vector3::Forward());
}

namespace {
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -90 becomes 270. A tiny negative angle plus 360 rounds to 360
    // itself, which the next check turns into 0.
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
}  // namespace

// Reads the angles from the cells of the rotation matrix that Euler's order produces, where r12 is
// minus the sine of x. The x angle lies within 90 degrees of zero before wrapping, so -30 comes
// back as 330.
Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Beyond about 89.2 degrees of x, the cosine of x that scales all four atan2 arguments nearly
    // vanishes and they turn to noise. There y and z turn about the same axis, so z is set to 0
    // and y takes the whole turn.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        float r20 = 2 * (q.x * q.z - q.w * q.y);
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {Wrap360(ex * Rad2Deg), Wrap360(ey * Rad2Deg), Wrap360(ez * Rad2Deg)};
}

namespace {
// Expects perpendicular unit axes that form a rotation without mirroring. Each branch solves first
// for a component that is large enough to divide by, with s equal to four times that component.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns r, u, f of a rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The identity has trace 3, so s is 4 and w is 1. A half turn about x has trace -1 and goes to
    // the next branch, where s is 4 and x is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0.0f) {
        // forward parallel to up: pick any perpendicular right axis
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::Up() : Vector3::Forward(), f).Normalized();
    }
    // Rebuilt from the other two axes, since the given up need not be perpendicular to forward; it
    // only sets the roll.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // For opposite directions the cross product vanishes and gives no axis, so a half turn is made
    // about some perpendicular one. The second choice serves when the start direction lies along
    // Right.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and the last part is 1 + cos of the full angle; normalizing
    // that pair gives the half-angle sine and cosine without trigonometry. At 90 degrees, 1 and 1
    // become 0.707 each.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping one end makes the blend take the shorter way
    // round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal rotations have a sine close to zero, which the weights below divide by; Lerp is
    // as good at such small angles.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    // With theta at 60 degrees and t at 0.5, both weights are 0.5 / 0.866 = 0.577.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

// Blends the components and restores unit length. It follows the same arc as Slerp, but not at
// constant speed.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, which keeps the result within 0 to 180.
    // Differences below about 0.16 degrees read as exactly 0.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Rad2Deg;
}

// The first three columns are the scaled, rotated axes and the fourth is the translation, so a
// point is scaled, then rotated, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    Vector3 cx = q * Vector3{s.x, 0, 0}, cy = q * Vector3{0, s.y, 0}, cz = q * Vector3{0, 0, s.z};
    r.m[0][0] = cx.x;
    r.m[0][1] = cx.y;
    r.m[0][2] = cx.z;
    r.m[0][3] = 0;
    r.m[1][0] = cy.x;
    r.m[1][1] = cy.y;
    r.m[1][2] = cy.z;
    r.m[1][3] = 0;
    r.m[2][0] = cz.x;
    r.m[2][1] = cz.y;
    r.m[2][2] = cz.z;
    r.m[2][3] = 0;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    r.m[3][3] = 1;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    Matrix4x4 r;
    // A vertical field of view of 90 degrees gives c = 1.
    float c = 1.0f / std::tan(fovY * Deg2Rad * 0.5f);
    r.m[0][0] = c / aspect;
    r.m[1][1] = c;
    r.m[2][2] = (f + n) / (f - n);
    // Copies view z into w, so the camera looks along +z and the later divide shrinks distant
    // points. Depth runs from -1 at n to 1 at f.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -2.0f * f * n / (f - n);
    r.m[3][3] = 0.0f;
    return r;
}

// Maps the box onto -1 to 1 on each axis: with l = 0 and rt = 800, x = 800 gives 2 - 1 = 1. The
// cells not set here come from the default matrix, which has to be the identity for this to hold.
Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r.m[0][0] = 2.0f / (rt - l);
    r.m[1][1] = 2.0f / (t - b);
    r.m[2][2] = 2.0f / (f - n);
    r.m[3][0] = -(rt + l) / (rt - l);
    r.m[3][1] = -(t + b) / (t - b);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    // A projection leaves w other than 1 and needs the divide; a point with w = 0 is returned
    // undivided.
    if (r.w != 0 && r.w != 1) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // With w = 0 the translation column drops out, as suits directions.
    Vector4 r = *this * Vector4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = Data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along cells whose cofactors are already in inv, so the determinant costs four more
    // products.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A singular matrix yields a default-constructed one. The limit also catches very small
    // scales: 1e-7 on all three axes has determinant 1e-21.
    if (std::fabs(det) < 1e-20f) return r;
    float* out = &r.m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
    return r;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0) return {v, v, v, 1};
    // Hue counts in whole turns and wraps, so 1.25 acts as 0.25 and -0.25 as 0.75.
    h = h - std::floor(h);
    float hh = h * 6.0f;
    // The remainder covers a tiny negative hue that rounds up to a full turn, giving 6. For h =
    // 0.25 with s = v = 1, hh is 1.5, i is 1 and f is 0.5, so the colour is (0.5, 1, 0).
    int i = static_cast<int>(hh) % 6;
    float f = hh - std::floor(hh);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    v = mx;
    float d = mx - mn;
    s = mx > 0 ? d / mx : 0;
    // Greys have no hue; returning here also avoids dividing by zero.
    if (d <= 0) {
        h = 0;
        return;
    }
    // The largest channel picks the third of the colour circle, and the other two give the offset
    // in it. (0.5, 1, 0) gives -0.5 + 2 = 1.5, then 0.25 after the division by 6. Reds leaning to
    // blue add 6 to stay positive.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    h /= 6.0f;
}

namespace {
uint8_t ToByte(float f) {
    // Rounds to the nearest step, so 0.5 becomes 128.
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(f) * 255.0f));
}
}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 a, Color32 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color32 Color32::LerpUnclamped(Color32 a, Color32 b, float t) {
    // The difference is taken as int, so falling channels work too. The cast drops the fraction:
    // halfway from 0 to 255 is 127, not 128.
    auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace Gv
