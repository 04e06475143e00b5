/*
 * Small value types for points, directions and colours, passed and returned by value. A Vec2 turns
 * into a Vec3 with z at 0 without a cast, while the way back must be spelt out because it drops z.
 * Distances and unit vectors are both built on Magnitude.
 */
#pragma once
// Plain single-precision vectors. The game's arithmetic is single precision,
// so nothing here widens to double.
#include <cmath>

namespace kestrin {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  // Exact comparison with no tolerance, so results reached by different arithmetic may compare
  // unequal.
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  Vec2 Normalized() const {
    float m = Magnitude();
    // A vector of length 1e-5 or less gives the zero vector, which avoids dividing by zero;
    // callers must expect a result that is not of length 1. For example (3, 4) has length 5 and
    // gives (0.6, 0.8).
    return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
  }
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  Vec3() = default;
  Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit like the engine the game was written for
  explicit operator Vec2() const { return {x, y}; }
  Vec2 xy() const { return {x, y}; }
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vec3{x / m, y / m, z / m} : Vec3{};
  }
};

// Distance between two points, as the game measures it.
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
// Chosen when both points are Vec2. With one of each kind, the Vec2 is widened and the Vec3
// version measures z as well.
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace kestrin
