#include "pictures/face_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "pc/devices/character_rom.h"

namespace pictures {

namespace {

// A small deterministic generator (SplitMix64).
class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  float Between(float low, float high) { return low + (high - low) * Unit(); }
  bool Chance(float p) { return Unit() < p; }
  int Pick(int count) { return static_cast<int>(Unit() * static_cast<float>(count)) % count; }

 private:
  float Unit() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return static_cast<float>((z ^ (z >> 31U)) >> 40U) / static_cast<float>(1U << 24U);
  }
  std::uint64_t state_;
};

float Square(float x) { return x * x; }
float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// Smooth 1 inside, 0 outside, over a soft edge of the width.
float Inside(float distance, float edge = 1.0f) { return Clamp01(0.5f - distance / edge); }

// Distance-like measure to an ellipse's outline: negative inside, in units.
float Ellipse(float u, float v, float cx, float cy, float rx, float ry) {
  const float d = std::sqrt(Square((u - cx) / rx) + Square((v - cy) / ry));
  return (d - 1.0f) * std::min(rx, ry);
}

float Noise(float u, float v, float seed) {
  return 0.5f + 0.25f * std::sin(u * 0.9f + seed) * std::sin(v * 1.3f - seed * 0.7f) +
         0.25f * std::sin((u + v) * 0.37f + seed * 1.9f);
}

// A layer of the given grey laid over what is beneath, as far as it covers (0 to 1).
float Over(float beneath, float grey, float cover) { return beneath * (1 - cover) + grey * cover; }

enum class HairStyle { Bald, Short, Curly, SideParting, Bob, Long };

// Two greys a one-bit screen keeps apart, 0 black to 1 white.
constexpr float SkinAgainstHair = 0.38f;
constexpr float SkinAgainstBackground = 0.38f;
constexpr float HairAgainstBackground = 0.22f;

struct Face {
  float cx, cy, rx, ry, jaw;
  float skin, hair, clothes, background;
  HairStyle hairStyle;
  float foreheadGap;  // bare skin between the brows and the hair
  float eyeSpacing, eyeSize, eyeY, browTilt, browThickness;
  float noseLength, noseWidth;
  float mouthY, mouthWidth, mouthCurve, lipThickness, lipTone;
  bool feminine, glasses, beard, moustache;
  float age;
  float seed;

  float EyeX(float side) const { return cx + side * rx * eyeSpacing; }
  float BrowY() const { return eyeY - eyeSize * 2.2f; }
  float BrowReach() const { return eyeSize * 2.0f; }  // from the eye's centre to the brow's end
  float BrowHalfHeight() const { return browThickness * 0.5f + 0.5f + std::fabs(browTilt) * (BrowReach() + 0.5f); }
  float HairEdge() const { return BrowY() - BrowHalfHeight() - foreheadGap; }
  float HalfWidthAt(float v) const {
    const float below = std::max(0.0f, (v - cy) / ry);
    return std::max(rx * (1 - jaw * below * below), 1.0f);
  }
  float NoseBottom() const { return eyeY + noseLength; }
  float MouthTop() const { return mouthY - std::fabs(mouthCurve) * 0.5f - lipThickness - 0.8f; }
  float MouthBottom() const { return mouthY + std::fabs(mouthCurve) * 0.5f + lipThickness + 0.8f; }
  // The hair at the sides of the face stays outside this distance from its middle.
  float SideLockInner() const { return rx * 0.86f; }
};

float PickBackground(Numbers& r, float skin, float hair) {
  float best = 0.5f, bestMargin = -1.0f;
  for (int attempt = 0; attempt < 40; ++attempt) {
    const float candidate = r.Between(0.05f, 0.97f);
    const float margin = std::min(std::fabs(candidate - skin) - SkinAgainstBackground,
                                  std::fabs(candidate - hair) - HairAgainstBackground);
    if (margin > bestMargin) best = candidate, bestMargin = margin;
    if (margin >= 0) break;
  }
  return best;
}

HairStyle PickHairStyle(Numbers& r, bool feminine, float age) {
  constexpr std::array<HairStyle, 6> women = {HairStyle::Long, HairStyle::Long,  HairStyle::Bob,
                                              HairStyle::Bob,  HairStyle::Curly, HairStyle::Short};
  constexpr std::array<HairStyle, 6> men = {HairStyle::Short, HairStyle::Short,       HairStyle::Curly,
                                            HairStyle::Bald,  HairStyle::SideParting, HairStyle::Long};
  if (!feminine && age > 0.7f && r.Chance(0.4f)) return HairStyle::Bald;
  return (feminine ? women : men)[static_cast<std::size_t>(r.Pick(6))];
}

// The hair's grey: dark, brown, fair or, with age, grey; always well apart from the skin.
float PickHair(Numbers& r, float skin, float age) {
  float hair = age > 0.75f && r.Chance(0.6f) ? r.Between(0.75f, 0.95f)
               : r.Chance(0.2f)              ? r.Between(0.8f, 0.95f)
                                             : r.Between(0.04f, 0.4f);
  if (hair > skin && hair - skin < SkinAgainstHair && skin > 0.57f) hair = r.Between(0.04f, 0.25f);
  if (hair < skin) hair = std::min(hair, skin - SkinAgainstHair);
  else hair = std::max(hair, skin + SkinAgainstHair);
  return Clamp01(hair);
}

Face MakeFace(int n) {
  Numbers r(static_cast<std::uint64_t>(n));
  Face f{};
  f.feminine = r.Chance(0.5f);
  f.age = r.Between(0.0f, 1.0f);
  f.cx = 65.0f + r.Between(-3, 3);
  f.rx = f.feminine ? r.Between(32, 38) : r.Between(35, 42);
  f.ry = r.Between(46, 56);
  f.cy = 92.0f + r.Between(-4, 6);
  f.jaw = f.feminine ? r.Between(0.3f, 0.5f) : r.Between(0.1f, 0.35f);
  f.skin = r.Between(0.52f, 0.95f);
  f.hair = PickHair(r, f.skin, f.age);
  f.background = PickBackground(r, f.skin, f.hair);
  for (int attempt = 0; attempt < 20; ++attempt) {
    f.clothes = r.Between(0.05f, 0.9f);
    if (std::fabs(f.clothes - f.skin) > 0.25f && std::fabs(f.clothes - f.background) > 0.2f) break;
  }
  f.hairStyle = PickHairStyle(r, f.feminine, f.age);
  f.foreheadGap = r.Between(5, 16);
  f.eyeSize = r.Between(3.8f, 5.2f);
  f.eyeY = f.cy + f.ry * r.Between(-0.2f, -0.08f);
  // The eye, its brow and the rim of glasses stay clear of hair at the sides.
  f.eyeSpacing = std::min(r.Between(0.33f, 0.42f), (f.SideLockInner() - f.eyeSize * 2.5f - 2.0f) / f.rx);
  f.browTilt = r.Between(-0.25f, 0.3f);
  f.browThickness = f.feminine ? r.Between(1.4f, 2.2f) : r.Between(2.0f, 3.4f);
  f.noseWidth = r.Between(4, 7);
  f.mouthY = f.cy + f.ry * r.Between(0.44f, 0.52f);
  f.mouthWidth = f.feminine ? r.Between(11, 16) : r.Between(12, 19);
  f.mouthCurve = r.Between(-2.5f, 4.5f);
  f.lipThickness = f.feminine ? r.Between(2.2f, 3.4f) : r.Between(1.4f, 2.6f);
  f.lipTone = f.feminine ? r.Between(0.3f, 0.45f) : r.Between(0.5f, 0.6f);
  // The nose ends above the moustache's place.
  f.noseLength = std::max(10.0f, (f.MouthTop() - 6.5f - f.eyeY) * r.Between(0.75f, 1.0f));
  f.glasses = r.Chance(0.3f);
  f.beard = !f.feminine && r.Chance(0.3f);
  f.moustache = !f.feminine && (f.beard || r.Chance(0.2f));
  f.seed = r.Between(0, 100);
  return f;
}

// Background, with a soft light behind the head.
float Backdrop(const Face& f, float u, float v) {
  return f.background + 0.06f * Inside(Ellipse(u, v, f.cx, f.cy, 80, 90), 60) - 0.06f * v / 200.0f;
}

float ShouldersAndNeck(const Face& f, float u, float v, float value) {
  const float shoulderTop = f.cy + f.ry + 14;
  const float shoulders = Inside(Ellipse(u, v, f.cx, shoulderTop + 58, 74, 58), 2);
  value = Over(value, f.clothes * (0.8f + 0.25f * (1 - std::fabs(u - f.cx) / 74)), shoulders);
  const float neckHalf = f.rx * (f.feminine ? 0.5f : 0.58f);
  const float neck = Inside(std::fabs(u - f.cx) - neckHalf, 2) * Inside(f.cy + f.ry * 0.5f - v, 2) *
                     Inside(v - (shoulderTop + 10 - 0.35f * std::fabs(u - f.cx)), 2);
  return Over(value, f.skin * (0.6f + 0.25f * (1 - std::fabs(u - f.cx) / neckHalf)), neck);
}

float HairTexture(const Face& f, float u, float v) {
  return f.hairStyle == HairStyle::Curly ? 0.7f + 0.5f * Noise(u * 3, v * 3, f.seed)
                                         : 0.9f + 0.2f * Noise(u, v * 4, f.seed);
}

// Long hair and a bob fall behind the head, framing it.
float HairBehindTheHead(const Face& f, float u, float v, float value) {
  float behind = 0;
  if (f.hairStyle == HairStyle::Long) behind = Inside(Ellipse(u, v, f.cx, f.cy + 28, f.rx + 18, f.ry + 44), 2);
  else if (f.hairStyle == HairStyle::Bob)
    behind = Inside(Ellipse(u, v, f.cx, f.cy, f.rx + 15, f.ry + 10), 2) * Inside(v - (f.cy + f.ry * 0.7f), 2);
  return Over(value, Clamp01(f.hair * HairTexture(f, u, v)), behind);
}

float Ears(const Face& f, float u, float v, float value) {
  for (float side : {-1.0f, 1.0f}) {
    const float ear = Inside(Ellipse(u, v, f.cx + side * f.rx * 0.97f, f.eyeY + 6, 5, 9), 1.5f);
    value = Over(value, f.skin * 0.78f, ear);
  }
  return value;
}

// How much of the head covers the point: an ellipse narrowing to the chin.
float HeadCover(const Face& f, float u, float v) {
  return Inside(Ellipse(u, v, f.cx, f.cy, f.HalfWidthAt(v), f.ry), 1.5f);
}

// The skin lit from the upper left, kept within a narrow range so that it dithers evenly.
float LitSkin(const Face& f, float u, float v) {
  const float nx = std::clamp((u - f.cx) / f.HalfWidthAt(v), -1.0f, 1.0f);
  const float ny = std::clamp((v - f.cy) / f.ry, -1.0f, 1.0f);
  const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
  const float light = std::max(0.0f, -0.45f * nx - 0.5f * ny + 0.74f * nz);
  return f.skin * (0.8f + 0.25f * light);
}

// Lines across the forehead and from the nose past the corners of the mouth.
float AgeLines(const Face& f, float u, float v, float skin) {
  if (f.age <= 0.6f) return skin;
  for (int line = 0; line < 3; ++line) {
    const float y = f.BrowY() - f.BrowHalfHeight() - 3 - static_cast<float>(line) * 4;
    if (y > f.HairEdge() + 2 && std::fabs(v - y - 0.02f * Square(u - f.cx)) < 0.6f && std::fabs(u - f.cx) < f.rx * 0.4f)
      skin *= 0.75f;
  }
  const float top = f.NoseBottom() - 2, bottom = f.mouthY + 3;
  if (v > top && v < bottom) {
    const float t = (v - top) / (bottom - top);
    const float reach = f.noseWidth * 0.8f + 2 + t * (f.mouthWidth + 2.5f - f.noseWidth * 0.8f - 2);
    if (std::fabs(std::fabs(u - f.cx) - reach) < 0.7f) skin *= 0.8f;
  }
  return skin;
}

// A shadow along one side, the nostrils and a light on the tip.
float Nose(const Face& f, float u, float v, float skin) {
  const float noseTop = f.eyeY + 3, noseBottom = f.NoseBottom();
  if (v > noseTop && v < noseBottom) {
    const float t = (v - noseTop) / (noseBottom - noseTop);
    if (std::fabs(u - (f.cx + f.noseWidth * 0.5f * t)) < 0.9f) skin *= 0.7f;
  }
  for (float side : {-1.0f, 1.0f}) {
    const float nostril = Inside(Ellipse(u, v, f.cx + side * f.noseWidth * 0.45f, noseBottom, 1.6f, 1.0f), 0.8f);
    skin = Over(skin, 0.1f, nostril);
  }
  return skin + 0.1f * Inside(Ellipse(u, v, f.cx - 1, noseBottom - 3, 2.5f, 3), 1.5f);
}

float Eye(const Face& f, float side, float u, float v, float skin) {
  const float ex = f.EyeX(side);
  const float white = Inside(Ellipse(u, v, ex, f.eyeY, f.eyeSize * 1.7f, f.eyeSize * 0.75f), 0.8f);
  skin = Over(skin, 0.95f, white);
  const float iris = white * Inside(Ellipse(u, v, ex, f.eyeY, f.eyeSize * 0.8f, f.eyeSize * 0.8f), 0.8f);
  skin = Over(skin, 0.04f, iris);
  skin += iris * 0.7f * Inside(Ellipse(u, v, ex - 0.8f, f.eyeY - 0.8f, 0.6f, 0.6f), 0.5f);  // a glint
  const float lidWidth = f.feminine ? 0.6f : 0.35f;  // lashes make the upper lid bolder
  const float lid = Inside(std::fabs(Ellipse(u, v, ex, f.eyeY, f.eyeSize * 1.8f, f.eyeSize * 0.85f)) - lidWidth, 0.7f) *
                    (v < f.eyeY ? 1.0f : 0.4f);
  return Over(skin, 0.1f, lid);
}

float Brow(const Face& f, float side, float u, float v, float skin) {
  const float ex = f.EyeX(side);
  const float browY = f.BrowY() + side * f.browTilt * (u - ex);
  const float brow =
      Inside(std::fabs(v - browY) - f.browThickness * 0.5f, 0.8f) * Inside(std::fabs(u - ex) - f.BrowReach(), 1.0f);
  return Over(skin, std::min(f.hair, f.skin * 0.4f), brow);
}

float Glasses(const Face& f, float u, float v, float skin) {
  if (!f.glasses) return skin;
  for (float side : {-1.0f, 1.0f}) {
    const float ex = f.EyeX(side);
    const float rim = Inside(std::fabs(Ellipse(u, v, ex, f.eyeY, f.eyeSize * 2.5f, f.eyeSize * 1.9f)) - 0.5f, 0.7f);
    skin = Over(skin, 0.05f, rim);
  }
  if (std::fabs(v - f.eyeY) < 0.7f && std::fabs(u - f.cx) < f.rx * f.eyeSpacing - f.eyeSize * 2.3f) skin = 0.05f;
  return skin;
}

// Two lips along a curve that smiles or droops.
float Mouth(const Face& f, float u, float v, float skin) {
  const float du = (u - f.cx) / f.mouthWidth;
  if (std::fabs(du) >= 1) return skin;
  const float curve = f.mouthY + f.mouthCurve * (1 - du * du) - f.mouthCurve * 0.5f;  // corners up when it smiles
  const float lip = Inside(std::fabs(v - curve) - f.lipThickness * (1 - du * du), 0.8f);
  skin = Over(skin, f.skin * f.lipTone, lip);
  const float parting = Inside(std::fabs(v - curve) - 0.4f, 0.6f);
  return Over(skin, 0.06f, parting);
}

// A moustache above the lips, a beard below them and along the jaw beside them.
float FacialHair(const Face& f, float u, float v, float skin) {
  const float tone = f.hair * (0.75f + 0.3f * Noise(u * 2, v * 2, f.seed));
  if (f.moustache) {
    const float m =
        Inside(std::fabs(v - (f.MouthTop() - 2.8f)) - 1.4f, 1) * Inside(std::fabs(u - f.cx) - f.mouthWidth * 0.9f, 1);
    skin = Over(skin, tone, m);
  }
  if (f.beard) {
    const float chin = Clamp01((v - f.MouthBottom() - 2) / 3);
    const float jaw = Clamp01((v - (f.mouthY - 6)) / 3) * Clamp01((std::fabs(u - f.cx) - f.mouthWidth - 3) / 3);
    skin = Over(skin, tone, std::max(chin, jaw));
  }
  return skin;
}

// The face itself: skin, lines, nose, eyes, brows, glasses, mouth and, where drawn, its hair.
float FaceSurface(const Face& f, float u, float v, PortraitHair hair) {
  float skin = LitSkin(f, u, v);
  skin = AgeLines(f, u, v, skin);
  skin = Nose(f, u, v, skin);
  for (float side : {-1.0f, 1.0f}) {
    skin = Eye(f, side, u, v, skin);
    skin = Brow(f, side, u, v, skin);
  }
  skin = Glasses(f, u, v, skin);
  skin = Mouth(f, u, v, skin);
  if (hair == PortraitHair::Drawn) skin = FacialHair(f, u, v, skin);
  return skin;
}

// The outline of the face, for the one-bit screen.
float Outline(const Face& f, float u, float v, float value) {
  const float line = Inside(std::fabs(Ellipse(u, v, f.cx, f.cy, f.HalfWidthAt(v), f.ry)) - 0.6f, 1.0f);
  return Over(value, 0.1f, line);
}

// Hair over the top of the head down to the hairline, which stays above the brows,
// and for long hair and a bob locks at the sides, outside the eyes.
float HairOnTop(const Face& f, float u, float v, float value) {
  if (f.hairStyle == HairStyle::Bald) return value;
  const float volume = f.hairStyle == HairStyle::Curly ? 8.0f : 5.0f;
  const float cap = Inside(Ellipse(u, v, f.cx, f.cy - 3, f.rx + volume, f.ry + volume + 2), 1.5f);
  float edge = f.HairEdge() - 2.5f + 2.0f * std::sin((u - f.cx) * 0.15f + f.seed);
  if (f.hairStyle == HairStyle::SideParting && u < f.cx - f.rx * 0.2f) edge += std::min(6.0f, f.foreheadGap - 2.5f);
  float area = cap * Inside(v - edge, 2);
  if (f.hairStyle == HairStyle::Long || f.hairStyle == HairStyle::Bob) {
    const float lockBottom = f.hairStyle == HairStyle::Long ? f.cy + f.ry * 0.55f : f.cy + f.ry * 0.4f;
    const float lock = Inside(f.SideLockInner() + 1 - std::fabs(u - f.cx), 2) * Inside(v - lockBottom, 4) *
                       Inside(Ellipse(u, v, f.cx, f.cy, f.rx + 6, f.ry + 8), 1.5f);
    area = std::max(area, lock);
  }
  const float sheen = 0.12f * Inside(Ellipse(u, v, f.cx - f.rx * 0.3f, f.cy - f.ry * 0.85f, 10, 5), 4);
  return Over(value, Clamp01(f.hair * HairTexture(f, u, v) + sheen), area);
}

// The grey at a point of the square-unit canvas (130 by 200 units), layer by layer
// from the back.
float Shade(const Face& f, float u, float v, PortraitHair hair) {
  float value = Backdrop(f, u, v);
  value = ShouldersAndNeck(f, u, v, value);
  if (hair == PortraitHair::Drawn) value = HairBehindTheHead(f, u, v, value);
  value = Ears(f, u, v, value);
  const float head = HeadCover(f, u, v);
  if (head > 0) value = Over(value, FaceSurface(f, u, v, hair), head);
  value = Outline(f, u, v, value);
  if (hair == PortraitHair::Drawn) value = HairOnTop(f, u, v, value);
  return Clamp01(value);
}

PixelArea AreaOfUnits(float u1, float v1, float u2, float v2) {
  return {static_cast<int>(std::floor(u1 * PixelAspect)), static_cast<int>(std::floor(v1)),
          static_cast<int>(std::ceil(u2 * PixelAspect)), static_cast<int>(std::ceil(v2))};
}

// Capital letters for the title, 5 by 7.
struct Letter {
  char c;
  std::array<std::string_view, 7> rows;
};
constexpr std::array<Letter, 22> TitleFont = {{
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
}};

bool LetterPixel(char c, int x, int y) {
  for (const Letter& letter : TitleFont)
    if (letter.c == c) return letter.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
  return false;
}

// Whether the text, each pixel of its letters scaled, lights (x, y) when it starts at (left, top).
bool TextPixel(std::string_view text, int left, int top, int scaleX, int scaleY, int x, int y) {
  const int advance = 6 * scaleX;
  if (x < left || y < top) return false;
  const int column = (x - left) / advance;
  const int gx = (x - left) % advance / scaleX;
  const int gy = (y - top) / scaleY;
  if (column >= static_cast<int>(text.size()) || gx >= 5 || gy >= 7) return false;
  return LetterPixel(text[static_cast<std::size_t>(column)], gx, gy);
}

// Whether the text, in the BIOS's own 8x8 glyphs set in whole character cells
// from cell (column, row), lights (x, y): a terminal reads such text as text at
// any size, where letters of its own would be too fine for its cells.
bool CellTextPixel(std::string_view text, int column, int row, int x, int y) {
  constexpr int Glyph = pc::GlyphSize;
  const int left = column * Glyph, top = row * Glyph;
  if (x < left || y < top || y >= top + Glyph || x >= left + static_cast<int>(text.size()) * Glyph) return false;
  const auto code = static_cast<std::uint8_t>(text[static_cast<std::size_t>((x - left) / Glyph)]);
  return pc::GlyphLit(code, (x - left) % Glyph, y - top);
}

// Heads and shoulders side by side in greys that take turns, in square units from
// the band's top left.
float SilhouetteBand(float u, float v) {
  constexpr float Spacing = 27;
  const float place = std::floor(u / Spacing);
  const float cx = (place + 0.5f) * Spacing;
  const float grey = static_cast<int>(place) % 2 == 0 ? 0.55f : 0.3f;
  const float head = Inside(Ellipse(u, v, cx, 19, 8, 10), 1.5f);
  const float shoulders = Inside(Ellipse(u, v, cx, 48, 13, 16), 1.5f);
  return grey * std::max(head, shoulders);
}

}  // namespace

GreyPicture GeneratePortrait(int n, PortraitHair hair) {
  const Face face = MakeFace(n);
  GreyPicture grey{PortraitWidthPixels, PortraitRows, {}};
  grey.values.resize(static_cast<std::size_t>(grey.width * grey.height));
  for (int y = 0; y < grey.height; ++y)
    for (int x = 0; x < grey.width; ++x)
      grey.values[static_cast<std::size_t>(y * grey.width + x)] =
          Shade(face, (static_cast<float>(x) + 0.5f) / PixelAspect, static_cast<float>(y) + 0.5f, hair);
  return grey;
}

PortraitAreas AreasOf(int n) {
  const Face f = MakeFace(n);
  PortraitAreas areas{};
  for (std::size_t i = 0; i < 2; ++i) {
    const float ex = f.EyeX(i == 0 ? -1.0f : 1.0f);
    const float eyeHalfWidth = f.eyeSize * 1.8f + 1, eyeHalfHeight = f.eyeSize * 0.85f + 1;
    areas.eyes[i] = AreaOfUnits(ex - eyeHalfWidth, f.eyeY - eyeHalfHeight, ex + eyeHalfWidth, f.eyeY + eyeHalfHeight);
    const float iris = f.eyeSize * 0.5f;
    areas.irises[i] = AreaOfUnits(ex - iris, f.eyeY - iris, ex + iris, f.eyeY + iris);
    areas.brows[i] = AreaOfUnits(ex - f.BrowReach() - 1, f.BrowY() - f.BrowHalfHeight(), ex + f.BrowReach() + 1,
                                 f.BrowY() + f.BrowHalfHeight());
  }
  areas.mouth = AreaOfUnits(f.cx - f.mouthWidth, f.MouthTop(), f.cx + f.mouthWidth, f.MouthBottom());
  // Bare skin on the lit cheek, between the eye (or the rim of glasses) and the beard's place.
  const float cheekY = (f.eyeY + f.eyeSize * 1.9f + 1.5f + f.mouthY - 7) * 0.5f;
  const float cheekX = f.cx - f.rx * 0.45f;
  areas.cheek = AreaOfUnits(cheekX - 3, cheekY - 2, cheekX + 3, cheekY + 2);
  const float forehead = f.cy - f.ry * 0.5f;
  areas.surroundings = {AreaOfUnits(f.cx - 6, f.cy - f.ry - 7, f.cx + 6, f.cy - f.ry - 3),
                        AreaOfUnits(f.cx - f.rx - 9, forehead - 3, f.cx - f.rx - 4, forehead + 3),
                        AreaOfUnits(f.cx + f.rx + 4, forehead - 3, f.cx + f.rx + 9, forehead + 3)};
  return areas;
}

BitPicture GenerateTitle(std::string_view name, std::string_view subtitle) {
  constexpr int Width = 640, Height = 170;
  GreyPicture grey{Width, Height, std::vector<float>(static_cast<std::size_t>(Width * Height), 0.0f)};
  // The name large, a double rule, the subtitle, and a band of silhouettes.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      float& value = grey.values[static_cast<std::size_t>(y * Width + x)];
      if (y == 92 || y == 95) value = 1.0f;
      if (y >= 120) value = SilhouetteBand(static_cast<float>(x) / PixelAspect, static_cast<float>(y - 120));
    }
  const int nameScaleX = 16, nameScaleY = 8;
  const int nameLeft = (Width - static_cast<int>(name.size()) * 6 * nameScaleX + nameScaleX) / 2;
  const int subColumn = (Width / 8 - static_cast<int>(subtitle.size())) / 2, subRow = 13;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      float& value = grey.values[static_cast<std::size_t>(y * Width + x)];
      if (TextPixel(name, nameLeft, 14, nameScaleX, nameScaleY, x, y)) value = 1.0f;
      if (CellTextPixel(subtitle, subColumn, subRow, x, y)) value = 1.0f;
    }
  return Dither(grey, Dithering::Ordered);
}

}  // namespace pictures
