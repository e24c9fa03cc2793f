/*
 * Draws portraits and a title picture from formulas alone, without any image to load.
 * GeneratePortrait has MakeFace turn a number into a set of features, then asks Shade for the grey
 * at the centre of every pixel. Shade paints from back to front, each layer mixed over the value
 * so far by a cover from 0 to 1, so the order of its steps decides what hides what. GenerateTitle
 * lights pixels from a small table of letters and dithers the result to bits. The same number
 * gives the same face, since all variation comes from a generator seeded with it.
 */
#include "tools/pics/face_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tools {

namespace {

// A small deterministic generator (SplitMix64).
class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  float Between(float low, float high) { return low + (high - low) * Unit(); }
  bool Chance(float p) { return Unit() < p; }
  // Unit stays below 1, so a count of 5 gives 0 to 4. The count must not be 0, as the remainder
  // divides by it.
  int Pick(int count) { return static_cast<int>(Unit() * static_cast<float>(count)) % count; }

 private:
  float Unit() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    // The top 24 bits over 2^24: a float holds every 24-bit integer exactly, so the result can be
    // 0 but never rounds up to 1.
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
  // d is 0 at the centre and 1 on the outline. The result is exact along the shorter radius and
  // too small along the longer: with radii 10 and 20, a point 40 below the centre gives 10, not
  // 20. Both radii must be above 0.
  const float d = std::sqrt(Square((u - cx) / rx) + Square((v - cy) / ry));
  return (d - 1.0f) * std::min(rx, ry);
}

// Smooth waves rather than random grain, between 0 and 1; the seed shifts them so that faces
// differ in texture.
float Noise(float u, float v, float seed) {
  return 0.5f + 0.25f * std::sin(u * 0.9f + seed) * std::sin(v * 1.3f - seed * 0.7f) +
         0.25f * std::sin((u + v) * 0.37f + seed * 1.9f);
}

// Positions and sizes are in canvas units with v growing downwards, and greys run from 0, black,
// to 1. The jaw, hairline, eyeY and eyeSpacing are shares of the head's radii, so they scale with
// it.
struct Face {
  float cx, cy, rx, ry, jaw;
  float skin, hair, clothes, background;
  int hairStyle;  // 0 bald, 1 short, 2 long, 3 curly, 4 side parting
  float hairline;
  float eyeSpacing, eyeSize, eyeY, browTilt, browThickness;
  float noseLength, noseWidth;
  float mouthWidth, mouthCurve, lipThickness;
  bool glasses, beard, moustache;
  float age;
  float seed;
};

// Every draw moves the generator on, so adding, removing or reordering one changes the features
// drawn after it, for every number.
Face MakeFace(int n) {
  Numbers r(static_cast<std::uint64_t>(n));
  Face f{};
  f.cx = 65.0f + r.Between(-3, 3);
  f.rx = r.Between(33, 42);
  f.ry = r.Between(46, 57);
  f.cy = 92.0f + r.Between(-4, 6);
  f.jaw = r.Between(0.1f, 0.45f);
  f.skin = r.Between(0.55f, 0.9f);
  // Both branches draw once more, so the choice does not shift the features that follow.
  f.hair = r.Chance(0.25f) ? r.Between(0.7f, 0.95f) : r.Between(0.05f, 0.45f);
  f.clothes = r.Between(0.1f, 0.7f);
  f.background = f.skin > 0.7f ? r.Between(0.15f, 0.35f) : r.Between(0.8f, 0.97f);  // apart from the skin
  f.hairStyle = r.Pick(5);
  f.hairline = r.Between(0.45f, 0.7f);
  f.eyeSpacing = r.Between(0.33f, 0.43f);
  f.eyeSize = r.Between(3.2f, 5.0f);
  // Negative is above the head's centre: with ry 50, -0.1 puts the eyes 5 units up.
  f.eyeY = r.Between(-0.2f, -0.08f);
  f.browTilt = r.Between(-0.25f, 0.3f);
  f.browThickness = r.Between(1.6f, 3.2f);
  f.noseLength = r.Between(13, 21);
  f.noseWidth = r.Between(4, 7);
  f.mouthWidth = r.Between(12, 20);
  f.mouthCurve = r.Between(-3.0f, 5.0f);
  f.lipThickness = r.Between(1.4f, 3.2f);
  f.glasses = r.Chance(0.3f);
  f.beard = r.Chance(0.2f);
  // With a beard the second chance is never drawn, so age and seed then come one step earlier in
  // the sequence.
  f.moustache = f.beard || r.Chance(0.15f);
  f.age = r.Between(0.0f, 1.0f);
  f.seed = r.Between(0, 100);
  if (f.hairStyle == 0) f.hairline = 0.9f;
  return f;
}

// The grey of the face at a point of the square-unit canvas (130 by 200 units).
float Shade(const Face& f, float u, float v) {
  // Background, with a soft light behind the head.
  float value = f.background + 0.12f * Inside(Ellipse(u, v, f.cx, f.cy, 80, 90), 60) - 0.1f * v / 200.0f;

  // Shoulders and neck.
  const float shoulderTop = f.cy + f.ry + 14;
  // The centre lies one radius, 58, below shoulderTop, so the ellipse just touches that height at
  // its top.
  const float shoulders = Inside(Ellipse(u, v, f.cx, shoulderTop + 58, 74, 58), 2);
  // The mix used by the layers below: a cover of 1 replaces what was there, 0 leaves it, and the
  // soft edge blends the two.
  value = value * (1 - shoulders) + shoulders * (f.clothes * (0.7f + 0.4f * (1 - std::fabs(u - f.cx) / 74)));
  const float neckHalf = f.rx * 0.58f;
  // Multiplying the covers keeps what lies inside all three: the neck's width, below the middle of
  // the lower face, and above a collar that dips to its lowest point at the centre.
  const float neck = Inside(std::fabs(u - f.cx) - neckHalf, 2) * Inside(f.cy + f.ry * 0.5f - v, 2) *
                     Inside(v - (shoulderTop + 10 - 0.35f * std::fabs(u - f.cx)), 2);
  value = value * (1 - neck) + neck * f.skin * (0.5f + 0.3f * (1 - std::fabs(u - f.cx) / neckHalf));

  // Long hair falls behind the head to the shoulders.
  if (f.hairStyle == 2) {
    // Painted before the head, which then hides its middle; 9 units stay in view at each side.
    const float back = Inside(Ellipse(u, v, f.cx, f.cy + 25, f.rx + 9, f.ry + 40), 2);
    value = value * (1 - back) + back * f.hair * (0.8f + 0.3f * Noise(u * 0.5f, v * 2, f.seed));
  }

  // Ears.
  for (float side : {-1.0f, 1.0f}) {
    // Centred almost on the head's edge, so the head painted next covers the inner half of the
    // ear.
    const float ear = Inside(Ellipse(u, v, f.cx + side * f.rx * 0.97f, f.cy + f.ry * f.eyeY + 6, 5, 9), 1.5f);
    value = value * (1 - ear) + ear * f.skin * 0.75f;
  }

  // The head: an ellipse narrowing to the chin, lit from the upper left.
  const float below = std::max(0.0f, (v - f.cy) / f.ry);
  // The narrowing starts at the centre and grows with the square of the depth: with rx 40 and a
  // jaw of 0.4, the half-width is 36 halfway down and 24 at the chin.
  const float rxHere = f.rx * (1 - f.jaw * below * below);
  // Far below the chin rxHere falls under zero; the floor of 1 keeps the ellipse's divisions
  // valid.
  const float head = Inside(Ellipse(u, v, f.cx, f.cy, std::max(rxHere, 1.0f), f.ry), 1.5f);
  if (head > 0) {
    const float nx = std::clamp((u - f.cx) / std::max(rxHere, 1.0f), -1.0f, 1.0f);
    const float ny = std::clamp((v - f.cy) / f.ry, -1.0f, 1.0f);
    // The head is lit as if it were a half ball, with nx, ny and nz as the direction its surface
    // faces. Near the corners the squares add up to more than 1, and the max keeps the root real.
    const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    // The light's direction has a length of about 1. The middle of the face gets 0.74, which makes
    // its grey about 0.89 of the skin's.
    const float light = std::max(0.0f, -0.45f * nx - 0.5f * ny + 0.74f * nz);
    // The features below paint on this local grey, and the whole is laid down once through the
    // head's cover, so none of them spills past the head's edge.
    float skin = f.skin * (0.45f + 0.6f * light);

    const float eyeY = f.cy + f.ry * f.eyeY;
    const float mouthY = f.cy + f.ry * 0.48f;
    // Age lines on the forehead and beside the mouth.
    if (f.age > 0.6f) {
      for (int line = 0; line < 3; ++line) {
        const float y = eyeY - 14 - static_cast<float>(line) * 5;
        // The square term bends the line down at its sides, by 2 units at 10 units from the
        // middle.
        if (std::fabs(v - y - 0.02f * Square(u - f.cx)) < 0.6f && std::fabs(u - f.cx) < f.rx * 0.45f) skin *= 0.75f;
      }
      for (float side : {-1.0f, 1.0f}) {
        // The folds move outwards by 0.15 units for each unit down from the eyes.
        const float x = f.cx + side * (f.mouthWidth * 0.6f + (v - eyeY) * 0.15f);
        if (v > eyeY + 12 && v < mouthY + 4 && std::fabs(u - x) < 0.7f) skin *= 0.8f;
      }
    }
    // Nose: a shadow along one side, the nostrils and the tip.
    const float noseTop = eyeY + 3, noseBottom = eyeY + f.noseLength;
    if (v > noseTop && v < noseBottom) {
      const float t = (v - noseTop) / (noseBottom - noseTop);
      // The line slants from the middle to half the nose's width on the right, the side away from
      // the light.
      if (std::fabs(u - (f.cx + f.noseWidth * 0.5f * t)) < 0.9f) skin *= 0.72f;
    }
    for (float side : {-1.0f, 1.0f}) {
      const float nostril = Inside(Ellipse(u, v, f.cx + side * f.noseWidth * 0.45f, noseBottom, 1.6f, 1.0f), 0.8f);
      skin = skin * (1 - nostril) + nostril * 0.1f;
    }
    skin += 0.12f * Inside(Ellipse(u, v, f.cx - 1, noseBottom - 3, 2.5f, 3), 1.5f);

    // Eyes, brows and glasses.
    for (float side : {-1.0f, 1.0f}) {
      const float ex = f.cx + side * f.rx * f.eyeSpacing;
      const float white = Inside(Ellipse(u, v, ex, eyeY, f.eyeSize * 1.7f, f.eyeSize * 0.75f), 0.8f);
      skin = skin * (1 - white) + white * 0.92f;
      // Multiplied by the white's cover, so the iris cannot reach outside the eye.
      const float iris = white * Inside(Ellipse(u, v, ex, eyeY, f.eyeSize * 0.75f, f.eyeSize * 0.75f), 0.8f);
      skin = skin * (1 - iris) + iris * 0.2f;
      skin += iris * 0.6f * Inside(Ellipse(u, v, ex - 0.8f, eyeY - 0.8f, 0.6f, 0.6f), 0.5f);  // a glint
      // The absolute value turns the filled ellipse into a thin ring around its outline. Its lower
      // half is fainter, so the upper lid stands out.
      const float lid = Inside(std::fabs(Ellipse(u, v, ex, eyeY, f.eyeSize * 1.8f, f.eyeSize * 0.85f)) - 0.35f, 0.7f) *
                        (v < eyeY ? 1.0f : 0.4f);
      skin = skin * (1 - lid) + lid * 0.15f;
      // The side mirrors the slope: a positive tilt lowers the outer end of both brows, a negative
      // one raises it.
      const float browY = eyeY - f.eyeSize * 2.2f + side * f.browTilt * (u - ex);
      const float brow = Inside(std::fabs(v - browY) - f.browThickness * 0.5f, 0.8f) *
                         Inside(std::fabs(u - ex) - f.eyeSize * 2.0f, 1.0f);
      // The cap keeps the brows dark on faces with light hair.
      skin = skin * (1 - brow) + brow * std::min(f.hair, 0.35f);
      if (f.glasses) {
        const float rim = Inside(std::fabs(Ellipse(u, v, ex, eyeY, f.eyeSize * 2.5f, f.eyeSize * 1.9f)) - 0.5f, 0.7f);
        skin = skin * (1 - rim) + rim * 0.05f;
      }
    }
    // The bridge runs a little way into both rims, 2.3 eye sizes against their 2.5. Where large
    // eyes sit close together the limit is negative and no bridge is drawn.
    if (f.glasses && std::fabs(v - eyeY) < 0.7f && std::fabs(u - f.cx) < f.rx * f.eyeSpacing - f.eyeSize * 2.3f)
      skin = 0.05f;

    // Mouth: two lips along a curve that smiles or droops.
    const float du = (u - f.cx) / f.mouthWidth;
    if (std::fabs(du) < 1) {
      // A mouthCurve of 4 puts the middle 2 units above mouthY and the corners 2 below; a negative
      // one bends the other way.
      const float curve = mouthY - f.mouthCurve * (1 - du * du) + f.mouthCurve * 0.5f;
      // The thickness shrinks to nothing at the corners, where du is 1 or -1.
      const float lip = Inside(std::fabs(v - curve) - f.lipThickness * (1 - du * du), 0.8f);
      skin = skin * (1 - lip) + lip * skin * 0.55f;
      const float parting = Inside(std::fabs(v - curve) - 0.4f, 0.6f);
      skin = skin * (1 - parting) + parting * 0.08f;
    }

    // Beard and moustache.
    if (f.moustache) {
      const float m = Inside(std::fabs(v - (mouthY - f.lipThickness - 3)) - 1.8f, 1) *
                      Inside(std::fabs(u - f.cx) - f.mouthWidth * 0.9f, 1);
      skin = skin * (1 - m) + m * f.hair * (0.7f + 0.3f * Noise(u * 2, v * 3, f.seed));
    }
    // Starts 2 units under the lower lip's reach and fades in over the next 3, so it has no hard
    // upper edge.
    if (f.beard && v > mouthY + f.lipThickness + 2) {
      const float b = Clamp01((v - mouthY - f.lipThickness - 2) / 3) * (0.75f + 0.35f * Noise(u * 2, v * 2, f.seed));
      skin = skin * (1 - b) + b * f.hair;
    }
    value = value * (1 - head) + head * skin;
  }
  // The outline of the face, for the one-bit screen.
  const float outline = Inside(std::fabs(Ellipse(u, v, f.cx, f.cy, std::max(rxHere, 1.0f), f.ry)) - 0.6f, 1.0f);
  value = value * (1 - outline) + outline * 0.1f;

  // Hair over the top of the head.
  if (f.hairStyle != 0) {
    // With cy 92, ry 50 and a hairline of 0.6 the hair ends at 62, give or take the 3 units of the
    // wave. A larger hairline means a higher forehead.
    const float top = f.cy - f.ry * f.hairline + 3 * std::sin((u - f.cx) * 0.15f + f.seed);
    const float cap = Inside(Ellipse(u, v, f.cx, f.cy - 3, f.rx + 4, f.ry + 6), 1.5f);
    float hairArea = cap * Inside(v - top, 2);
    if (f.hairStyle == 4) hairArea = std::max(hairArea, cap * Inside(v - top - 8, 2) * Inside(u - f.cx + f.rx * 0.2f, 2));
    // Long hair also runs down both sides of the face, beyond 0.8 rx, as far as the head's centre.
    if (f.hairStyle == 2) hairArea = std::max(hairArea, cap * Inside(std::fabs(u - f.cx) - f.rx * 0.8f, 2) * Inside(v - f.cy, 2));
    const float texture = f.hairStyle == 3 ? 0.55f + 0.6f * Noise(u * 3, v * 3, f.seed) : 0.85f + 0.3f * Noise(u, v * 4, f.seed);
    const float sheen = 0.15f * Inside(Ellipse(u, v, f.cx - f.rx * 0.3f, f.cy - f.ry * 0.85f, 10, 5), 4);
    // Clamped because light hair with its sheen can pass 1: 0.95 * 1.15 + 0.15 is about 1.24.
    value = value * (1 - hairArea) + hairArea * Clamp01(f.hair * texture + sheen);
  }
  return Clamp01(value);
}

// Capital letters for the title, 5 by 7.
struct Letter {
  char c;
  std::array<std::string_view, 7> rows;
};
// Found by search, so the order is free, but the array's size must match the entries, and every
// row needs five characters because LetterPixel indexes them unchecked.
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
  // A character without an entry, such as a small letter, is left blank but still takes up its
  // place.
  return false;
}

// Whether the text, each pixel of its letters scaled, lights (x, y) when it starts at (left, top).
bool TextPixel(std::string_view text, int left, int top, int scaleX, int scaleY, int x, int y) {
  const int advance = 6 * scaleX;
  // Must come before the divisions: they round towards zero, so a point just left of the text
  // would otherwise fall in its first letter.
  if (x < left || y < top) return false;
  const int column = (x - left) / advance;
  // A cell is six dots wide, five for the letter and one for the gap. With scaleX 2, a point 27
  // pixels in is in column 2, dot 1.
  const int gx = (x - left) % advance / scaleX;
  const int gy = (y - top) / scaleY;
  if (column >= static_cast<int>(text.size()) || gx >= 5 || gy >= 7) return false;
  return LetterPixel(text[static_cast<std::size_t>(column)], gx, gy);
}

}  // namespace

GreyPicture GeneratePortrait(int n) {
  const Face face = MakeFace(n);
  GreyPicture grey{PortraitWidthPixels, PortraitRows, {}};
  grey.values.resize(static_cast<std::size_t>(grey.width * grey.height));
  for (int y = 0; y < grey.height; ++y)
    for (int x = 0; x < grey.width; ++x)
      grey.values[static_cast<std::size_t>(y * grey.width + x)] =
          Shade(face, (static_cast<float>(x) + 0.5f) / PixelAspect, static_cast<float>(y) + 0.5f);
  return grey;
}

BitPicture GenerateTitle(std::string_view name, std::string_view subtitle) {
  constexpr int Width = 640, Height = 170;
  GreyPicture grey{Width, Height, std::vector<float>(static_cast<std::size_t>(Width * Height), 0.0f)};
  // The name large, a double rule, the subtitle, and a band of light fading downwards.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      float& value = grey.values[static_cast<std::size_t>(y * Width + x)];
      if (y == 92 || y == 95) value = 1.0f;
      // The band fades from 0.6 at row 120 to almost nothing at row 169, with slow waves across
      // it.
      if (y >= 120) value = 0.6f * (1.0f - static_cast<float>(y - 120) / 50.0f) *
                            (0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.02f));
    }
  const int nameScaleX = 16, nameScaleY = 8;
  // The gap after the last letter is not drawn, so one dot is added back: six letters light 560
  // pixels and start at 40, which leaves 40 on the right too. A longer name starts left of the
  // picture and is cut at both ends.
  const int nameLeft = (Width - static_cast<int>(name.size()) * 6 * nameScaleX + nameScaleX) / 2;
  const int subLeft = (Width - static_cast<int>(subtitle.size()) * 12 + 2) / 2;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      float& value = grey.values[static_cast<std::size_t>(y * Width + x)];
      if (TextPixel(name, nameLeft, 14, nameScaleX, nameScaleY, x, y)) value = 1.0f;
      // Rows 102 to 108, between the lower rule at 95 and the band from 120.
      if (TextPixel(subtitle, subLeft, 102, 2, 1, x, y)) value = 1.0f;
    }
  return Dither(grey, Dithering::Ordered);
}

}  // namespace tools
