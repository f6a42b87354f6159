#pragma once
// Small value types for transforms, colours and bounds. Rotations are unit quaternions; Euler
// angles are degrees applied Z, then X, then Y (roll, pitch, yaw), as cameras and cars expect.
#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator*(float s, Vector3 a) { return a * s; }
  friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static Vector3 Zero() { return {0, 0, 0}; }
  static Vector3 One() { return {1, 1, 1}; }
  static Vector3 Forward() { return {0, 0, 1}; }
  static Vector3 Up() { return {0, 1, 0}; }
  static Vector3 Right() { return {1, 0, 0}; }
};

// Four floats: a lightmap's scale (x, y) and offset (z, w), and other packed parameters.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  static Quaternion Identity() { return {}; }
  friend Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  friend bool operator==(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    float m = axis.Magnitude();
    if (m == 0) return Identity();
    float half = degrees * 0.5f * 3.14159265358979f / 180.0f;
    float s = std::sin(half) / m;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
  }
  // The rotation whose forward is along forward and whose up is as near up as it can be; identity
  // for a zero forward.
  // Cameras aim with it every frame: three square roots and three divisions (reciprocals
  // multiplied in), the first two of each side by side rather than one after the other (the right
  // axis comes from forward itself: up × forward has the direction of up × f).
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up()) {
    const float m = forward.Magnitude();
    if (m == 0) return Identity();
    Vector3 r = Vector3::Cross(up, forward);
    float rm = r.Magnitude();
    const Vector3 f = forward * (1 / m);
    if (rm < 1e-6f * m) {  // |up × f| < 1e-6: forward is along up
      r = Vector3::Cross(Vector3::Forward(), forward);
      rm = r.Magnitude();
      if (!(rm > 1e-6f * m)) {
        r = Vector3::Right();
        rm = 1;
      }
    }
    r = r * (1 / rm);
    const Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to a quaternion.
    const float trace = r.x + u.y + f.z;
    if (trace > 0) {
      const float s = std::sqrt(trace + 1.0f) * 2, k = 1 / s;
      return {(u.z - f.y) * k, (f.x - r.z) * k, (r.y - u.x) * k, 0.25f * s};
    }
    if (r.x > u.y && r.x > f.z) {
      const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2, k = 1 / s;
      return {0.25f * s, (u.x + r.y) * k, (f.x + r.z) * k, (u.z - f.y) * k};
    }
    if (u.y > f.z) {
      const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2, k = 1 / s;
      return {(u.x + r.y) * k, 0.25f * s, (f.y + u.z) * k, (f.x - r.z) * k};
    }
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2, k = 1 / s;
    return {(f.x + r.z) * k, (f.y + u.z) * k, 0.25f * s, (r.y - u.x) * k};
  }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
  }
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
  friend Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
  static Color Lerp(Color p, Color q, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
  static Color Black() { return {0, 0, 0, 1}; }
  static Color Clear() { return {0, 0, 0, 0}; }
  static Color White() { return {1, 1, 1, 1}; }
};

// Axis-aligned box by centre and half extents.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  void Encapsulate(const Bounds& other) {
    Vector3 lo{std::min(Min().x, other.Min().x), std::min(Min().y, other.Min().y), std::min(Min().z, other.Min().z)};
    Vector3 hi{std::max(Max().x, other.Max().x), std::max(Max().y, other.Max().y), std::max(Max().z, other.Max().z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
};

}  // namespace engine
