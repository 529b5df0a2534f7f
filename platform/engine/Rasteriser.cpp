#include "platform/engine/Rasteriser.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine/Director.h"
#include "platform/engine/Image.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TextPainter.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "canvas pixels are r g b a bytes read as one word");

namespace plat {

namespace {

Color4F premultiplied(const Color4F& c) { return Color4F(c.r * c.a, c.g * c.a, c.b * c.a, c.a); }

// k / 255 for every byte value, as a picture's channels are read.
const float* unitOfByte() {
  static const struct Table {
    float v[256];
    Table() {
      for (int k = 0; k < 256; ++k) v[k] = k / 255.0f;
    }
  } table;
  return table.v;
}

// Off only while tests draw the same scene a pixel at a time to compare.
std::atomic<bool> g_fourPixelPaths{true};
inline bool fourPixelPaths() { return g_fourPixelPaths.load(std::memory_order_relaxed); }

// 2^32 / a rounded up, for a from 1 to 255: (n * that) >> 32 is n / a for
// every n below 2^16.
const uint64_t* reciprocals() {
  static const struct Table {
    uint64_t v[256];
    Table() {
      v[0] = 0;
      for (uint64_t a = 1; a < 256; ++a) v[a] = ((uint64_t{1} << 32) + a - 1) / a;
    }
  } table;
  return table.v;
}

// The canvas of the thread's last picture, kept for its next one: a new
// canvas of this size costs more in page faults than in drawing.
std::vector<uint32_t>& spareCanvas() {
  static thread_local std::vector<uint32_t> spare;
  return spare;
}

// Which of a pixel row's samples lie inside a polygon by the non-zero
// winding rule. A pixel has 4 x 4 samples at (x + 1/8 + i/4, y + 1/8 + j/4);
// an edge from a to b counts for a sample at (sx, sy) when it crosses the
// sample's row (a.y <= sy < b.y going up, b.y <= sy < a.y going down) and
// the sample lies on its left: (b.x - a.x)(sy - a.y) - (sx - a.x)(b.y - a.y)
// above 0 going up, below 0 going down. That test is monotonic along a row,
// so each edge's crossing is found from its estimated x and settled by the
// test itself at the neighbouring samples; the samples between crossings
// share one winding number.
class SampleCoverage {
 public:
  SampleCoverage(const std::vector<Vec2>& polygon, int x0, int x1)
      : x0_(x0), pixels_(x1 - x0 + 1), samples_(4 * (x1 - x0 + 1)) {
    const size_t n = polygon.size();
    edges_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const Vec2& a = polygon[i];
      const Vec2& b = polygon[(i + 1) % n];
      if (a.y == b.y) continue;  // crosses no sample row
      const Edge e{a, b, std::min(a.y, b.y), std::max(a.y, b.y)};
      if (!(e.ylo <= e.yhi)) continue;  // not a number: never crosses one
      edges_.push_back(e);
    }
    // Rows come top down: edges join the active ones in this order.
    std::sort(edges_.begin(), edges_.end(), [](const Edge& p, const Edge& q) { return p.ylo < q.ylo; });
    counts_.assign(static_cast<size_t>(pixels_) + 1, 0);
    steps_.assign(static_cast<size_t>(pixels_) + 1, 0);
  }

  // Counts (0 to 16) for row y in counts()[0 ..], pixel x0 first; false when
  // no sample is inside. [*first, *last] holds every counted pixel; the
  // caller takes each of them (reads it and sets it back to 0) before the
  // next row.
  //
  // When each of the row's four sample rows holds one span, the pixels
  // [*fullFirst, *fullLast] between the ends of all four are wholly covered
  // and left out of counts(); otherwise *fullFirst > *fullLast.
  bool row(int y, int* first, int* last, int* fullFirst, int* fullLast) {
    lo_ = pixels_;
    hi_ = -1;
    spans_ = 0;
    fullFrom_ = 0;
    fullTo_ = -1;
    *fullFirst = 0;
    *fullLast = -1;
    const float cy = y + 0.5f;
    // The edges that reach into the row's sample rows: those begun above
    // its last sample row and not ended above its first.
    if (y < lastRow_) {
      active_.clear();
      next_ = 0;
    }
    lastRow_ = y;
    const float top = cy - 0.375f, bottom = cy + 0.375f;
    active_.erase(std::remove_if(active_.begin(), active_.end(), [top](const Edge* e) { return !(e->yhi > top); }),
                  active_.end());
    for (; next_ < edges_.size() && edges_[next_].ylo <= bottom; ++next_)
      if (edges_[next_].yhi > top) active_.push_back(&edges_[next_]);
    if (active_.empty()) return false;
    // Upright edges that run through all four sample rows cross each of them
    // at the same samples: one sample row counts four times.
    bool same = true;
    for (const Edge* e : active_) same = same && e->a.x == e->b.x && e->ylo <= cy - 0.375f && e->yhi > cy + 0.375f;
    // Where each sample row holds one span, the pixels inside all of their
    // ends are wholly covered.
    const int sampleRows = same ? 1 : 4;
    bool lone = true;
    int fullFrom = 0, fullTo = pixels_ - 1;
    for (int k = 0; k < sampleRows; ++k) {
      const int before = spans_;
      sampleRow(cy - 0.375f + k * 0.25f, same ? 4 : 1);
      lone = lone && spans_ == before + 1;
      fullFrom = std::max(fullFrom, fullFrom_);
      fullTo = std::min(fullTo, fullTo_);
    }
    if (hi_ < lo_) return false;
    if (lone && fullFrom <= fullTo) {
      *fullFirst = fullFrom;
      *fullLast = fullTo;
    }
    int run = 0;
    const int skip = *fullFirst <= *fullLast ? *fullFirst : -1;
    for (int p = lo_; p <= hi_; ++p) {
      run += steps_[static_cast<size_t>(p)];
      steps_[static_cast<size_t>(p)] = 0;
      // Nothing steps inside the whole pixels, and they are not counted.
      if (p == skip) {
        p = *fullLast;
        continue;
      }
      counts_[static_cast<size_t>(p)] += run;
    }
    *first = lo_;
    *last = hi_;
    return true;
  }
  int* counts() { return counts_.data(); }

 private:
  struct Edge {
    Vec2 a, b;
    float ylo, yhi;
  };

  float sampleX(int j) const {
    const float cx = (x0_ + (j >> 2)) + 0.5f;
    return cx - 0.375f + (j & 3) * 0.25f;
  }

  void sampleRow(float sy, int weight) {
    crossings_.clear();
    for (const Edge* e : active_) {
      const Vec2& a = e->a;
      const Vec2& b = e->b;
      int dir;
      if (a.y <= sy) {
        if (!(b.y > sy)) continue;
        dir = 1;
      } else {
        if (!(b.y <= sy)) continue;
        dir = -1;
      }
      const float lead = (b.x - a.x) * (sy - a.y);
      const float rise = b.y - a.y;
      auto left = [&](int j) {
        const float cross = lead - (sampleX(j) - a.x) * rise;
        return dir > 0 ? cross > 0 : cross < 0;
      };
      // The first sample not on the edge's left: from an estimate (upright
      // edges need no division), settled by the test itself.
      const double x = a.x == b.x ? a.x : a.x + static_cast<double>(sy - a.y) * (b.x - a.x) / rise;
      const double estimate = (x - (x0_ + 0.125)) * 4 + 1;
      int j = !(estimate > 0) ? 0 : estimate > samples_ ? samples_ : static_cast<int>(estimate);
      while (j > 0 && !left(j - 1)) --j;
      while (j < samples_ && left(j)) ++j;
      crossings_.push_back(Crossing{j, dir});
    }
    if (crossings_.empty()) return;
    // Few crossings a row: an insertion sort.
    for (size_t i = 1; i < crossings_.size(); ++i)
      for (size_t j = i; j > 0 && crossings_[j].sample < crossings_[j - 1].sample; --j)
        std::swap(crossings_[j], crossings_[j - 1]);
    // Left of every crossing a sample is left of all those edges.
    int winding = 0;
    for (const Crossing& c : crossings_) winding += c.dir;
    int from = 0;
    for (const Crossing& c : crossings_) {
      if (winding != 0 && c.sample > from) addSpan(from, c.sample, weight);
      winding -= c.dir;
      from = c.sample;
    }
  }

  // Samples [from, to) of this sample row are inside, counted `weight` times.
  void addSpan(int from, int to, int weight) {
    const int p = from >> 2, q = (to - 1) >> 2;
    lo_ = std::min(lo_, p);
    hi_ = std::max(hi_, q);
    if (p == q) {
      counts_[static_cast<size_t>(p)] += (to - from) * weight;
      ++spans_;
      fullFrom_ = 0;
      fullTo_ = -1;
      return;
    }
    counts_[static_cast<size_t>(p)] += (4 - (from & 3)) * weight;
    counts_[static_cast<size_t>(q)] += (((to - 1) & 3) + 1) * weight;
    // The whole pixels between get 4 each, summed once per pixel row.
    steps_[static_cast<size_t>(p + 1)] += 4 * weight;
    steps_[static_cast<size_t>(q)] -= 4 * weight;
    ++spans_;
    fullFrom_ = p + 1;
    fullTo_ = q - 1;
  }

  struct Crossing {
    int sample;
    int dir;
  };
  int x0_, pixels_, samples_;
  std::vector<Edge> edges_;
  std::vector<const Edge*> active_;
  size_t next_ = 0;  // the first edge not yet active
  int lastRow_ = std::numeric_limits<int>::min();
  std::vector<Crossing> crossings_;
  std::vector<int> counts_, steps_;
  int lo_ = 0, hi_ = -1;
  int spans_ = 0, fullFrom_ = 0, fullTo_ = -1;  // the last span's whole pixels
};

std::vector<Vec2> rectPoints(const Rect& r) {
  return {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()), Vec2(r.getMaxX(), r.getMaxY()),
          Vec2(r.getMinX(), r.getMaxY())};
}

// One premultiplied colour, r g b a, as one vector: element-wise sums and
// products round exactly as the same four float operations do one by one.
typedef float Pixel __attribute__((vector_size(16)));

inline Pixel pixelOf(const Color4F& c) { return Pixel{c.r, c.g, c.b, c.a}; }

// Canvas pixels are premultiplied r g b a bytes, one 32-bit word (r lowest).
inline uint32_t word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint32_t alphaOf(uint32_t c) { return c >> 24; }

// A premultiplied colour (channels 0 to 1) to bytes, each rounded.
inline uint32_t packed(const Pixel& p) {
#if defined(__SSE2__)
  __m128 v;
  std::memcpy(&v, &p, sizeof v);
  v = _mm_mul_ps(_mm_max_ps(_mm_min_ps(v, _mm_set1_ps(1.0f)), _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i whole = _mm_cvtps_epi32(v);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(whole, whole), whole)));
#else
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k)
    out |= static_cast<uint32_t>(std::lround(std::max(0.0f, std::min(1.0f, p[k])) * 255)) << (8 * k);
  return out;
#endif
}

// Every channel times k / 256 (k from 0 to 256), rounded.
inline uint32_t scaled(uint32_t c, uint32_t k) {
  const uint32_t rb = (((c & 0x00ff00ffu) * k + 0x00800080u) >> 8) & 0x00ff00ffu;
  const uint32_t ag = ((((c >> 8) & 0x00ff00ffu) * k + 0x00800080u) >> 8) & 0x00ff00ffu;
  return rb | ag << 8;
}

// s over d, both premultiplied: s + d (255 - s alpha) / 255, rounded. No
// channel carries into the next: s's channels are at most its alpha.
inline uint32_t over(uint32_t s, uint32_t d) {
  const uint32_t keep = 255 - alphaOf(s);
  uint32_t rb = (d & 0x00ff00ffu) * keep + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t ag = ((d >> 8) & 0x00ff00ffu) * keep + 0x00800080u;
  ag = ((ag + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  return s + (rb | ag << 8);
}

// Colours over the canvas pixels under them, one for one. Opaque colours
// replace and clear ones keep what is there, four at a time where they can.
void overRun(const uint32_t* colours, uint32_t* canvas, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (const int fours = fourPixelPaths() ? n : 0; i + 4 <= fours; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i));
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(four, alphas), alphas));
    if (opaque == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas + i), four);
      continue;
    }
    const __m128i zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, zero)) == 0xffff) continue;
    // over() on four pixels, each channel a 16-bit lane: the same sums.
    __m128i keep = _mm_srli_epi32(four, 24);
    keep = _mm_sub_epi16(_mm_set1_epi16(255), _mm_or_si128(keep, _mm_slli_epi32(keep, 16)));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(canvas + i));
    auto scaledHalf = [&](__m128i d, __m128i k) {
      __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, k), _mm_set1_epi16(0x80));
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i low = scaledHalf(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi32(keep, keep));
    const __m128i high = scaledHalf(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi32(keep, keep));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas + i), _mm_add_epi8(four, _mm_packus_epi16(low, high)));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t c = colours[i];
    if (alphaOf(c) == 255) canvas[i] = c;
    else if (c != 0) canvas[i] = over(c, canvas[i]);
  }
}

// Shades give the colours (premultiplied) at the centres of a run of canvas
// pixels: on row y, the box's pixels first to last (counted from its left
// edge) into out[first .. last].
struct SolidShade {
  static constexpr bool kUniform = true;
  uint32_t colour;
  explicit SolidShade(const Color4F& c) : colour(packed(pixelOf(c))) {}
  uint32_t uniform() const { return colour; }
  void shadeRow(int, int, int, uint32_t*) const {}
};

// One point of a picture sampled bilinearly, clamped to a part of it: the
// two pixels it falls between and the weight of the second.
struct Tap {
  int first, second;
  float w;     // of the second
  float rest;  // 1 - w
};

// Whole-number floor for the clamped, small values sampling meets.
inline int floorOf(float v) {
  const int i = static_cast<int>(v);
  return i > v ? i - 1 : i;
}

// `at` (picture pixels) kept inside [lo, hi], between pixels 0 and size - 1.
inline Tap tapOf(float at, float lo, float hi, int size) {
  // Clamped to the part's pixel centres, then between the two nearest pixels.
  const float minV = lo + 0.5f, maxV = hi - 0.5f;
  const float v = std::max(minV, std::min(std::max(minV, maxV), at)) - 0.5f;
  const int v0 = floorOf(v);
  const float f = v - v0;
  Tap t;
  t.first = std::max(0, std::min(size - 1, v0));
  t.second = std::max(0, std::min(size - 1, v0 + 1));
  t.w = f;
  t.rest = 1 - f;
  return t;
}

// A tap within 1/256 of a pixel centre takes that pixel alone (no channel
// moves by as much as half a step), so pictures drawn at their own size on
// whole pixels are copied.
inline Tap snapped(Tap t) {
  constexpr float kNear = 1.0f / 256;
  if (t.w < kNear) t.second = t.first;
  else if (t.rest < kNear) t.first = t.second;
  else return t;
  t.w = 0;
  t.rest = 1;
  return t;
}

// How one axis of a destination maps onto picture pixels: one piece, or a
// nine-slice's three side by side, each onto its own part of the picture,
// inside which its samples stay.
struct Axis {
  int pieces = 0;
  float from[3], to[3];     // destination coordinates, ascending
  float start[3], end[3];   // the picture coordinates there
  int size = 0;             // picture pixels along this axis

  void add(float f, float t, float s, float e) {
    if (pieces == 3) return;
    from[pieces] = f;
    to[pieces] = t;
    start[pieces] = s;
    end[pieces] = e;
    ++pieces;
  }
  int pieceAt(float p) const {
    int j = 0;
    while (j + 1 < pieces && p >= to[j]) ++j;
    return j;
  }
  // Picture pixels per destination point on piece j.
  float scale(int j) const { return (end[j] - start[j]) / (to[j] - from[j]); }
  Tap tap(float p) const {
    const int j = pieceAt(p);
    const float u = (p - from[j]) / (to[j] - from[j]);
    return tapOf(start[j] + u * (end[j] - start[j]), std::min(start[j], end[j]), std::max(start[j], end[j]), size);
  }
};

// A tap with the second pixel's weight in 256ths, rounded.
struct Tap8 {
  int first, second;
  uint32_t w;
};

inline Tap8 tap8(const Tap& t) {
  const uint32_t w = static_cast<uint32_t>(t.w * 256 + 0.5f);
  if (w >= 256) return Tap8{t.second, t.second, 0};
  return Tap8{t.first, w == 0 ? t.first : t.second, w};
}

// a (256 - w) / 256 + b w / 256, each channel rounded (w from 0 to 256).
// Monotonic in both, so no premultiplied channel comes out above its alpha.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = (((a & 0x00ff00ffu) * v + (b & 0x00ff00ffu) * w + 0x00800080u) >> 8) & 0x00ff00ffu;
  const uint32_t ag =
      ((((a >> 8) & 0x00ff00ffu) * v + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u) >> 8) & 0x00ff00ffu;
  return rb | ag << 8;
}

#if defined(__SSE2__)
inline __m128i loadFour(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeFour(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// mix() on four pairs of colours, each pair with its own weight (w: four
// 32-bit lanes, 0 to 256): the same sums, a channel a 16-bit lane (a v + b w
// + 128 stays below 65536).
inline __m128i mixFour(__m128i a, __m128i b, __m128i w) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i pairs = _mm_or_si128(w, _mm_slli_epi32(w, 16));
  auto half = [&](__m128i x, __m128i y, __m128i k) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), k);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, keep), _mm_mullo_epi16(y, k));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(128)), 8);
  };
  const __m128i low = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi32(pairs, pairs));
  const __m128i high = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi32(pairs, pairs));
  return _mm_packus_epi16(low, high);
}

// mean() of four colours, four times over.
inline __m128i meanFour(__m128i s1, __m128i s2, __m128i s3, __m128i s4) {
  const __m128i zero = _mm_setzero_si128();
  auto sum = [&](__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i t = _mm_add_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, d));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(2)), 2);
  };
  return _mm_packus_epi16(sum(_mm_unpacklo_epi8(s1, zero), _mm_unpacklo_epi8(s2, zero), _mm_unpacklo_epi8(s3, zero),
                              _mm_unpacklo_epi8(s4, zero)),
                          sum(_mm_unpackhi_epi8(s1, zero), _mm_unpackhi_epi8(s2, zero), _mm_unpackhi_epi8(s3, zero),
                              _mm_unpackhi_epi8(s4, zero)));
}
#endif

// mix() over a run of colours with one weight: four at a time, the rest
// byte by byte (the same sums).
void mixRun(const uint32_t* top, const uint32_t* bottom, uint32_t w, uint32_t* out, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i weight = _mm_set1_epi32(static_cast<int>(w));
  for (const int fours = fourPixelPaths() ? n : 0; i + 4 <= fours; i += 4)
    storeFour(out + i, mixFour(loadFour(top + i), loadFour(bottom + i), weight));
#endif
  const auto* a = reinterpret_cast<const uint8_t*>(top);
  const auto* b = reinterpret_cast<const uint8_t*>(bottom);
  auto* o = reinterpret_cast<uint8_t*>(out);
  const uint16_t v16 = static_cast<uint16_t>(256 - w), w16 = static_cast<uint16_t>(w);
  for (int j = 4 * i; j < 4 * n; ++j) o[j] = static_cast<uint8_t>((a[j] * v16 + b[j] * w16 + 128) >> 8);
}

// The mean of four colours, each channel rounded.
inline uint32_t mean(uint32_t s1, uint32_t s2, uint32_t s3, uint32_t s4) {
  constexpr uint32_t m = 0x00ff00ffu;
  const uint32_t rb = (((s1 & m) + (s2 & m) + (s3 & m) + (s4 & m) + 0x00020002u) >> 2) & m;
  const uint32_t ag = ((((s1 >> 8) & m) + ((s2 >> 8) & m) + ((s3 >> 8) & m) + ((s4 >> 8) & m) + 0x00020002u) >> 2) & m;
  return rb | ag << 8;
}

// Picture coordinates in 16.16 fixed point (64 bits: a steep map sends the
// box's far corners well outside the picture before they are clamped).
constexpr int64_t kFixedOne = 1 << 16;
inline int64_t fixedOf(double v) { return static_cast<int64_t>(std::floor(v * kFixedOne + 0.5)); }

// One axis of a one-piece picture stepped in fixed point: clamped inside the
// piece's outer pixel centres, then the pixel before and the weight of the
// one after, as tapOf does.
struct FixedAxis {
  int64_t lo = 0, hi = 0;
  int last = 0;
  static FixedAxis of(const Axis& axis) {
    const double lo = std::min(axis.start[0], axis.end[0]) + 0.5;
    const double hi = std::max(lo, std::max(axis.start[0], axis.end[0]) - 0.5);
    FixedAxis f;
    f.lo = fixedOf(lo);
    f.hi = fixedOf(hi);
    f.last = axis.size - 1;
    return f;
  }
  // Half a pixel back to the pixel before, and half a 256th so the weight
  // is rounded (a weight rounding up to 256 moves on to the next pixel).
  Tap8 split(int64_t at) const {
    const int64_t v = std::max(lo, std::min(hi, at)) - kFixedOne / 2 + 128;
    const int64_t whole = v >> 16;
    const int first = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(last, whole)));
    const int second = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(last, whole + 1)));
    return Tap8{first, second, static_cast<uint32_t>(v >> 8) & 0xffu};
  }
};

// A picture drawn over a destination rectangle: a canvas point is mapped
// back to the rectangle and the picture sampled there; shrunk pictures
// average four samples a pixel, a quarter pixel from its centre each way.
// Samples blend the picture's premultiplied bytes bilinearly with weights
// in 256ths.
//
// When the transform keeps the axes, a column's place in the picture does
// not depend on the row nor a row's on the column, so both come from
// tables, and the blend along a picture row is kept for the canvas rows
// that reuse that picture row; where every tap lands on a pixel the
// picture's premultiplied bytes are copied. Turned pictures of one piece
// step through the picture along each canvas row in fixed point.
class PictureShade {
 public:
  static constexpr bool kUniform = false;
  uint32_t uniform() const { return 0; }
  PictureShade(const Image& image, const Axis& xs, const Axis& ys, const AffineTransform& back, const Color4F& tint,
               bool shrunk, int x0, int x1)
      : pixels_(image.premultipliedData()), stride_(static_cast<size_t>(image.getWidth()) * 4), xs_(xs), ys_(ys),
        back_(back), shrunk_(shrunk), plainTint_(tint.r == 1 && tint.g == 1 && tint.b == 1 && tint.a == 1),
        axisAligned_(back.b == 0 && back.c == 0), x0_(x0), width_(x1 - x0 + 1) {
    if (!plainTint_) {
      auto k = [](float v) { return static_cast<uint32_t>(std::lround(std::max(0.0f, std::min(1.0f, v)) * 256)); };
      tintBy_[0] = k(tint.r * tint.a);
      tintBy_[1] = k(tint.g * tint.a);
      tintBy_[2] = k(tint.b * tint.a);
      tintBy_[3] = k(tint.a);
    }
    if (!axisAligned_) {
      stepping_ = xs_.pieces == 1 && ys_.pieces == 1;
      if (stepping_) {
        // Canvas point to picture coordinates, one affine map.
        const double kx = xs_.scale(0), ky = ys_.scale(0);
        ax_ = back.a * kx;
        bx_ = back.c * kx;
        cx_ = xs_.start[0] + (back.tx - xs_.from[0]) * kx;
        ay_ = back.b * ky;
        by_ = back.d * ky;
        cy_ = ys_.start[0] + (back.ty - ys_.from[0]) * ky;
        fixedX_ = FixedAxis::of(xs_);
        fixedY_ = FixedAxis::of(ys_);
        // Lanes need the clamped range inside the picture (no pixel before
        // the first) and in 32 bits.
        auto inside = [](const FixedAxis& f) {
          const int64_t from = f.lo - (kFixedOne / 2 - 128), to = f.hi - (kFixedOne / 2 - 128);
          return from >= 0 && (to >> 16) <= f.last && f.hi < (int64_t{1} << 30);
        };
        lanesFit_ = inside(fixedX_) && inside(fixedY_);
      }
      return;
    }
    // b and c are zeros and every canvas position is positive, so the other
    // coordinate changes not even the sign of their products.
    anyX_ = x0 + 0.5f;
    const int variants = shrunk ? 2 : 1;
    for (int v = 0; v < variants; ++v) columns_[v].resize(static_cast<size_t>(width_));
    exactColumns_ = !shrunk;
    const float anyY = 0.5f;
    for (int i = 0; i < width_; ++i) {
      const float cx = (x0 + i) + 0.5f;
      if (shrunk) {
        columns_[0][static_cast<size_t>(i)] = tap8(xs_.tap(back_.apply(Vec2(cx - 0.25f, anyY)).x));
        columns_[1][static_cast<size_t>(i)] = tap8(xs_.tap(back_.apply(Vec2(cx + 0.25f, anyY)).x));
      } else {
        const Tap t = snapped(xs_.tap(back_.apply(Vec2(cx, anyY)).x));
        columns_[0][static_cast<size_t>(i)] = tap8(t);
        exactColumns_ = exactColumns_ && t.w == 0;
      }
    }
    for (int v = 0; v < variants; ++v) runs_[v] = runsOf(columns_[v]);
  }

  void shadeRow(int y, int first, int last, uint32_t* out) {
    row_ = y;
    const float cy = y + 0.5f;
    if (!axisAligned_) {
      if (stepping_) steppedRow(cy, first, last, out);
      else
        for (int i = first; i <= last; ++i) {
          const float cx = (x0_ + i) + 0.5f;
          out[i] = tinted(shrunk_ ? mean(at(cx - 0.25f, cy - 0.25f), at(cx + 0.25f, cy - 0.25f),
                                         at(cx - 0.25f, cy + 0.25f), at(cx + 0.25f, cy + 0.25f))
                                  : at(cx, cy));
        }
      return;
    }
    if (!shrunk_) {
      const Tap exact = snapped(ys_.tap(back_.apply(Vec2(anyX_, cy)).y));
      if (exactColumns_ && exact.w == 0) {
        alongRow(pixels_ + static_cast<size_t>(exact.first) * stride_, 0, first, last + 1, out);
      } else {
        const Tap8 ty = tap8(exact);
        const uint32_t* top = acrossRow(ty.first, 0);
        if (ty.w == 0) std::copy(top + first, top + last + 1, out + first);
        else mixRun(top + first, acrossRow(ty.second, 0) + first, ty.w, out + first, last - first + 1);
      }
      if (!plainTint_)
        for (int i = first; i <= last; ++i) out[i] = tinted(out[i]);
      return;
    }
    const Tap8 t1 = tap8(ys_.tap(back_.apply(Vec2(anyX_, cy - 0.25f)).y));
    const Tap8 t2 = tap8(ys_.tap(back_.apply(Vec2(anyX_, cy + 0.25f)).y));
    const uint32_t* t1Left = acrossRow(t1.first, 0);
    const uint32_t* b1Left = acrossRow(t1.second, 0);
    const uint32_t* t1Right = acrossRow(t1.first, 1);
    const uint32_t* b1Right = acrossRow(t1.second, 1);
    const uint32_t* t2Left = acrossRow(t2.first, 0);
    const uint32_t* b2Left = acrossRow(t2.second, 0);
    const uint32_t* t2Right = acrossRow(t2.first, 1);
    const uint32_t* b2Right = acrossRow(t2.second, 1);
    int i = first;
#if defined(__SSE2__)
    const __m128i w1 = _mm_set1_epi32(static_cast<int>(t1.w)), w2 = _mm_set1_epi32(static_cast<int>(t2.w));
    for (const int fours = fourPixelPaths() ? last + 1 : 0; i + 4 <= fours; i += 4) {
      storeFour(out + i, meanFour(mixFour(loadFour(t1Left + i), loadFour(b1Left + i), w1),
                                  mixFour(loadFour(t1Right + i), loadFour(b1Right + i), w1),
                                  mixFour(loadFour(t2Left + i), loadFour(b2Left + i), w2),
                                  mixFour(loadFour(t2Right + i), loadFour(b2Right + i), w2)));
      tintFour(out + i);
    }
#endif
    for (; i <= last; ++i)
      out[i] = tinted(mean(mix(t1Left[i], b1Left[i], t1.w), mix(t1Right[i], b1Right[i], t1.w),
                           mix(t2Left[i], b2Left[i], t2.w), mix(t2Right[i], b2Right[i], t2.w)));
  }

 private:
  uint32_t tinted(uint32_t c) const {
    if (plainTint_) return c;
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) out |= ((((c >> (8 * k)) & 0xffu) * tintBy_[k] + 128) >> 8) << (8 * k);
    return out;
  }
  uint32_t texel(int x, int y) const {
    return word(pixels_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 4);
  }
  uint32_t blend(const Tap8& tx, const Tap8& ty) const {
    const uint32_t top = mix(texel(tx.first, ty.first), texel(tx.second, ty.first), tx.w);
    if (ty.w == 0) return top;
    return mix(top, mix(texel(tx.first, ty.second), texel(tx.second, ty.second), tx.w), ty.w);
  }
  uint32_t fetch(int64_t u, int64_t v) const { return blend(fixedX_.split(u), fixedY_.split(v)); }
  void steppedRow(float cy, int first, int last, uint32_t* out) const {
    // The first pixel's centre in the picture, then one step a pixel.
    const double cx = (x0_ + first) + 0.5;
    int64_t u = fixedOf(ax_ * cx + bx_ * cy + cx_), v = fixedOf(ay_ * cx + by_ * cy + cy_);
    const int64_t du = fixedOf(ax_), dv = fixedOf(ay_);
    int i = first;
#if defined(__SSE2__)
    const int fours = fourPixelPaths() ? last + 1 : 0;
    if (fours > 0) i = laneRow(u, v, du, dv, first, last, out);
    u += (i - first) * du;
    v += (i - first) * dv;
#endif
    if (!shrunk_) {
#if defined(__SSE2__)
      for (; i + 4 <= fours; i += 4, u += 4 * du, v += 4 * dv) {
        storeFour(out + i, fetchFour(u, v, du, dv));
        tintFour(out + i);
      }
#endif
      for (; i <= last; ++i, u += du, v += dv) out[i] = tinted(fetch(u, v));
      return;
    }
    // A quarter pixel each way on the canvas, in the picture.
    const int64_t su = fixedOf(0.25 * ax_), sv = fixedOf(0.25 * ay_);
    const int64_t tu = fixedOf(0.25 * bx_), tv = fixedOf(0.25 * by_);
#if defined(__SSE2__)
    for (; i + 4 <= fours; i += 4, u += 4 * du, v += 4 * dv) {
      // Each of the four samples of four pixels side by side.
      storeFour(out + i, meanFour(fetchFour(u - su - tu, v - sv - tv, du, dv),
                                  fetchFour(u + su - tu, v + sv - tv, du, dv),
                                  fetchFour(u - su + tu, v - sv + tv, du, dv),
                                  fetchFour(u + su + tu, v + sv + tv, du, dv)));
      tintFour(out + i);
    }
#endif
    for (; i <= last; ++i, u += du, v += dv)
      out[i] = tinted(mean(fetch(u - su - tu, v - sv - tv), fetch(u + su - tu, v + sv - tv),
                           fetch(u - su + tu, v - sv + tv), fetch(u + su + tu, v + sv + tv)));
  }
  void tintFour(uint32_t* four) const {
    if (!plainTint_)
      for (int k = 0; k < 4; ++k) four[k] = tinted(four[k]);
  }
#if defined(__SSE2__)
  // Each axis's split of four picture coordinates in 32-bit lanes: the
  // clamp, then the pixel before and the weight of the one after, as
  // FixedAxis::split does when the clamped range stays inside the picture.
  struct LaneAxis {
    __m128i lo, hi, last;
  };
  static __m128i lanesMin(__m128i a, __m128i b) {
    const __m128i more = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(more, b), _mm_andnot_si128(more, a));
  }
  static __m128i lanesMax(__m128i a, __m128i b) {
    const __m128i more = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(more, a), _mm_andnot_si128(more, b));
  }
  static void splitLanes(const LaneAxis& axis, __m128i at, __m128i* first, __m128i* second, __m128i* w) {
    const __m128i v =
        _mm_sub_epi32(lanesMax(axis.lo, lanesMin(axis.hi, at)), _mm_set1_epi32(static_cast<int>(kFixedOne / 2 - 128)));
    *first = _mm_srai_epi32(v, 16);
    *second = lanesMin(_mm_add_epi32(*first, _mm_set1_epi32(1)), axis.last);
    *w = _mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xff));
  }
  // fetch() at four points given in 32-bit lanes.
  __attribute__((always_inline)) __m128i fetchLanes(const LaneAxis& ax, const LaneAxis& ay, __m128i u,
                                                    __m128i v) const {
    __m128i xFirst, xSecond, wx, yFirst, ySecond, wy;
    splitLanes(ax, u, &xFirst, &xSecond, &wx);
    splitLanes(ay, v, &yFirst, &ySecond, &wy);
    alignas(16) int32_t xf[4], xs[4], yf[4], ys[4];
    storeFour(reinterpret_cast<uint32_t*>(xf), xFirst);
    storeFour(reinterpret_cast<uint32_t*>(xs), xSecond);
    storeFour(reinterpret_cast<uint32_t*>(yf), yFirst);
    storeFour(reinterpret_cast<uint32_t*>(ys), ySecond);
    return blendTaps(xf, xs, yf, ys, wx, wy);
  }
  // Four points' bilinear blends from their pixel columns and rows (first
  // and second each way) and weights.
  __attribute__((always_inline)) __m128i blendTaps(const int32_t* xf, const int32_t* xs, const int32_t* yf,
                                                   const int32_t* ys, __m128i wx, __m128i wy) const {
    alignas(16) uint32_t tl[4], tr[4], bl[4], br[4];
    for (int k = 0; k < 4; ++k) {
      const uint8_t* top = pixels_ + static_cast<size_t>(yf[k]) * stride_;
      const uint8_t* bottom = pixels_ + static_cast<size_t>(ys[k]) * stride_;
      tl[k] = word(top + static_cast<size_t>(xf[k]) * 4);
      tr[k] = word(top + static_cast<size_t>(xs[k]) * 4);
      bl[k] = word(bottom + static_cast<size_t>(xf[k]) * 4);
      br[k] = word(bottom + static_cast<size_t>(xs[k]) * 4);
    }
    return mixFour(mixFour(loadFour(tl), loadFour(tr), wx), mixFour(loadFour(bl), loadFour(br), wx), wy);
  }
  // The row's groups of four pixels in 32-bit lanes, when every coordinate
  // it meets (a quarter pixel each way included) fits in them. Returns the
  // first pixel left undone: `first` when the lanes cannot take the row.
  int laneRow(int64_t u, int64_t v, int64_t du, int64_t dv, int first, int last, uint32_t* out) const {
    if (!lanesFit_) return first;
    const int64_t su = shrunk_ ? fixedOf(0.25 * ax_) : 0, sv = shrunk_ ? fixedOf(0.25 * ay_) : 0;
    const int64_t tu = shrunk_ ? fixedOf(0.25 * bx_) : 0, tv = shrunk_ ? fixedOf(0.25 * by_) : 0;
    const int64_t steps = last - first + 4;  // the lanes run up to three steps past the row
    constexpr int64_t kBound = int64_t{1} << 30;
    auto fits = [&](int64_t at, int64_t step, int64_t spread) {
      const int64_t end = at + steps * step;
      return std::min(at, end) - spread > -kBound && std::max(at, end) + spread < kBound && step < kBound &&
             step > -kBound;
    };
    if (!fits(u, du, std::abs(su) + std::abs(tu)) || !fits(v, dv, std::abs(sv) + std::abs(tv))) return first;
    const LaneAxis ax{_mm_set1_epi32(static_cast<int>(fixedX_.lo)), _mm_set1_epi32(static_cast<int>(fixedX_.hi)),
                      _mm_set1_epi32(fixedX_.last)};
    const LaneAxis ay{_mm_set1_epi32(static_cast<int>(fixedY_.lo)), _mm_set1_epi32(static_cast<int>(fixedY_.hi)),
                      _mm_set1_epi32(fixedY_.last)};
    auto lanes = [](int64_t at, int64_t step) {
      return _mm_setr_epi32(static_cast<int>(at), static_cast<int>(at + step), static_cast<int>(at + 2 * step),
                            static_cast<int>(at + 3 * step));
    };
    __m128i us = lanes(u, du), vs = lanes(v, dv);
    const __m128i stepU = _mm_set1_epi32(static_cast<int>(4 * du)), stepV = _mm_set1_epi32(static_cast<int>(4 * dv));
    int i = first;
    if (!shrunk_) {
      for (; i + 4 <= last + 1; i += 4, us = _mm_add_epi32(us, stepU), vs = _mm_add_epi32(vs, stepV)) {
        storeFour(out + i, fetchLanes(ax, ay, us, vs));
        tintFour(out + i);
      }
    } else {
      // The four samples' offsets from the pixel centre.
      const __m128i u1 = _mm_set1_epi32(static_cast<int>(-su - tu)), v1 = _mm_set1_epi32(static_cast<int>(-sv - tv));
      const __m128i u2 = _mm_set1_epi32(static_cast<int>(su - tu)), v2 = _mm_set1_epi32(static_cast<int>(sv - tv));
      const __m128i u3 = _mm_set1_epi32(static_cast<int>(-su + tu)), v3 = _mm_set1_epi32(static_cast<int>(-sv + tv));
      const __m128i u4 = _mm_set1_epi32(static_cast<int>(su + tu)), v4 = _mm_set1_epi32(static_cast<int>(sv + tv));
      for (; i + 4 <= last + 1; i += 4, us = _mm_add_epi32(us, stepU), vs = _mm_add_epi32(vs, stepV)) {
        storeFour(out + i, meanFour(fetchLanes(ax, ay, _mm_add_epi32(us, u1), _mm_add_epi32(vs, v1)),
                                    fetchLanes(ax, ay, _mm_add_epi32(us, u2), _mm_add_epi32(vs, v2)),
                                    fetchLanes(ax, ay, _mm_add_epi32(us, u3), _mm_add_epi32(vs, v3)),
                                    fetchLanes(ax, ay, _mm_add_epi32(us, u4), _mm_add_epi32(vs, v4))));
        tintFour(out + i);
      }
    }
    return i;
  }
  // fetch() at (u, v) and the next three steps, the blends four at a time.
  __attribute__((always_inline)) __m128i fetchFour(int64_t u, int64_t v, int64_t du, int64_t dv) const {
    alignas(16) int32_t xf[4], xs[4], yf[4], ys[4];
    alignas(16) uint32_t wx[4], wy[4];
    for (int k = 0; k < 4; ++k, u += du, v += dv) {
      const Tap8 x = fixedX_.split(u), y = fixedY_.split(v);
      xf[k] = x.first;
      xs[k] = x.second;
      yf[k] = y.first;
      ys[k] = y.second;
      wx[k] = x.w;
      wy[k] = y.w;
    }
    return blendTaps(xf, xs, yf, ys, loadFour(wx), loadFour(wy));
  }
#endif
  // Pieces (a turned nine-slice): each sample mapped back on its own.
  uint32_t at(float x, float y) const {
    const Vec2 p = back_.apply(Vec2(x, y));
    return blend(tap8(xs_.tap(p.x)), tap8(ys_.tap(p.y)));
  }
  // The blend along picture row `row` at every column of the box, for one
  // column variant. The ones used lately are kept; one in use for this
  // canvas row (at most eight are) is never the one replaced.
  const uint32_t* acrossRow(int row, int variant) {
    Kept* oldest = &kept_[0];
    for (Kept& k : kept_) {
      if (k.row == row && k.variant == variant) {
        k.used = row_;
        return k.values.data();
      }
      if (k.used < oldest->used) oldest = &k;
    }
    Kept& k = *oldest;
    k.used = row_;
    k.row = row;
    k.variant = variant;
    k.values.resize(static_cast<size_t>(width_));
    alongRow(pixels_ + static_cast<size_t>(row) * stride_, variant, 0, width_, k.values.data());
    return k.values.data();
  }
  // Box columns [from, to) of one column variant sampled along a picture
  // row into out[from ..].
  void alongRow(const uint8_t* line, int variant, int from, int to, uint32_t* out) const {
    const Tap8* taps = columns_[variant].data();
    // Columns [i, end) one by one (four at a time where they can).
    auto each = [&](int i, int end) {
#if defined(__SSE2__)
      for (const int fours = fourPixelPaths() ? end : 0; i + 4 <= fours; i += 4) {
        alignas(16) uint32_t a[4], b[4], w[4];
        for (int k = 0; k < 4; ++k) {
          const Tap8& t = taps[i + k];
          a[k] = word(line + static_cast<size_t>(t.first) * 4);
          b[k] = word(line + static_cast<size_t>(t.second) * 4);
          w[k] = t.w;
        }
        storeFour(out + i, mixFour(loadFour(a), loadFour(b), loadFour(w)));
      }
#endif
      for (; i < end; ++i) {
        const Tap8& t = taps[i];
        const uint32_t a = word(line + static_cast<size_t>(t.first) * 4);
        out[i] = t.w == 0 ? a : mix(a, word(line + static_cast<size_t>(t.second) * 4), t.w);
      }
    };
    int i = from;
    for (const Run& r : runs_[variant]) {
      if (r.to <= i) continue;
      if (r.from >= to) break;
      if (i < r.from) each(i, r.from);
      i = std::max(i, r.from);
      const int end = std::min(r.to, to);
      const Tap8& t = taps[i];
      const auto* a = reinterpret_cast<const uint32_t*>(line + static_cast<size_t>(t.first) * 4);
      if (t.w == 0) std::memcpy(out + i, a, static_cast<size_t>(end - i) * 4);
      else mixRun(a, a + (t.second - t.first), t.w, out + i, end - i);
      i = end;
    }
    if (i < to) each(i, to);
  }
  // Columns [from, to) whose taps step one picture pixel a column with one
  // weight (a picture at its own size off whole pixels): sampled as runs.
  struct Run {
    int from, to;
  };
  static std::vector<Run> runsOf(const std::vector<Tap8>& taps) {
    constexpr int kShortest = 8;
    std::vector<Run> runs;
    const int n = static_cast<int>(taps.size());
    for (int i = 0; i < n;) {
      int j = i + 1;
      while (j < n && taps[j].w == taps[i].w && taps[j].first == taps[j - 1].first + 1 &&
             taps[j].second == taps[j - 1].second + 1)
        ++j;
      if (j - i >= kShortest) runs.push_back(Run{i, j});
      i = j;
    }
    return runs;
  }

  static constexpr int kKept = 16;
  struct Kept {
    int row = -1, variant = 0;
    int used = -1;  // the canvas row that last asked for it
    std::vector<uint32_t> values;
  };

  const uint8_t* pixels_;  // premultiplied r g b a bytes
  size_t stride_;
  Axis xs_, ys_;
  AffineTransform back_;
  uint32_t tintBy_[4] = {256, 256, 256, 256};
  bool shrunk_, plainTint_, axisAligned_;
  bool exactColumns_ = false, stepping_ = false, lanesFit_ = false;
  int x0_, width_;
  float anyX_ = 0;
  double ax_ = 0, bx_ = 0, cx_ = 0, ay_ = 0, by_ = 0, cy_ = 0;
  FixedAxis fixedX_, fixedY_;
  std::vector<Tap8> columns_[2];
  std::vector<Run> runs_[2];
  Kept kept_[kKept];
  int row_ = 0;
};

// A linear blend across a rectangle.
struct GradientShade {
  static constexpr bool kUniform = false;
  uint32_t uniform() const { return 0; }
  AffineTransform back;
  Rect rect;
  Color4F from, to;
  Vec2 u;
  float span;
  int x0;
  void shadeRow(int y, int first, int last, uint32_t* out) const {
    for (int i = first; i <= last; ++i) {
      Vec2 p = back.apply(Vec2((x0 + i) + 0.5f, y + 0.5f));
      float qx = rect.size.width > 0 ? (p.x - rect.getMidX()) / rect.size.width : 0;
      float qy = rect.size.height > 0 ? (p.y - rect.getMidY()) / rect.size.height : 0;
      float s = std::max(0.0f, std::min(1.0f, 0.5f + (qx * u.x + qy * u.y) / (span > 0 ? span : 1)));
      Color4F c(from.r + (to.r - from.r) * s, from.g + (to.g - from.g) * s, from.b + (to.b - from.b) * s,
                from.a + (to.a - from.a) * s);
      out[i] = packed(pixelOf(premultiplied(c)));
    }
  }
};

// Where a nine-slice's parts meet: in the picture (x left to right, y top
// down) and on screen (x left to right, y top down as well: the picture's
// top row is the top band, and screen y runs up).
struct NineSliceEdges {
  float srcX[4], srcY[4], dstX[4], dstY[4];
};

NineSliceEdges nineSliceEdges(const Rect& source, const Insets& insets, const Rect& dest) {
  // Edges keep their size unless the destination is too small for both.
  float l = insets.left, r = insets.right, top = insets.top, b = insets.bottom;
  float sx = l + r > dest.size.width && l + r > 0 ? dest.size.width / (l + r) : 1.0f;
  float sy = top + b > dest.size.height && top + b > 0 ? dest.size.height / (top + b) : 1.0f;
  const float dl = l * sx, dr = r * sx, dt = top * sy, db = b * sy;  // on screen
  return NineSliceEdges{{source.getMinX(), source.getMinX() + l, source.getMaxX() - r, source.getMaxX()},
                        {source.getMinY(), source.getMinY() + top, source.getMaxY() - b, source.getMaxY()},
                        {dest.getMinX(), dest.getMinX() + dl, dest.getMaxX() - dr, dest.getMaxX()},
                        {dest.getMaxY(), dest.getMaxY() - dt, dest.getMinY() + db, dest.getMinY()}};
}


// Design points (y up) to canvas pixels (y down).
AffineTransform flipOf(int height) { return AffineTransform{1, 0, 0, -1, 0, static_cast<float>(height)}; }

// A text call's glyph pictures, outline first, painted at the canvas's
// pixels per point: each handed to `use` with its box in the label's space
// and its colour (one reference, use's).
template <class Use>
void paintText(const AffineTransform& canvas, const TextBlock& block, const Color4F& color, float outlineWidth,
               const Color4F& outline, Use use) {
  if (block.lines.empty()) return;
  const float scale = std::max(1.0f, std::sqrt(std::fabs(canvas.a * canvas.d - canvas.b * canvas.c)));
  auto paintWith = [&](float widen, const Color4F& c) {
    Rect box;
    if (Image* glyphs = TextPainter::getInstance()->paint(block, scale, widen, &box)) use(glyphs, box, c);
  };
  if (outlineWidth > 0) paintWith(outlineWidth, outline);
  paintWith(0, color);
}

}  // namespace

void visitWhereItSits(Node* node, Renderer& renderer) {
  if (!node) return;
  Node* parent = node->getParent();
  AffineTransform parentWorld = parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY;
  // What the parents hand down, as their visit would.
  DrawState state;
  std::vector<const Node*> chain;
  for (const Node* p = parent; p; p = p->getParent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Node* p = *it;
    if (!p->isVisible()) return;
    DrawState mine = p->childState(state);
    state.opacity = p->isCascadeOpacityEnabled() ? mine.opacity : 1.0f;
    state.color = p->isCascadeColorEnabled() ? mine.color : Color3B::WHITE;
  }
  node->visit(renderer, parentWorld, state);
}

std::vector<NineSlicePart> nineSliceParts(const Rect& source, const Insets& insets, const Rect& dest) {
  const NineSliceEdges e = nineSliceEdges(source, insets, dest);
  std::vector<NineSlicePart> parts;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect src(e.srcX[col], e.srcY[row], e.srcX[col + 1] - e.srcX[col], e.srcY[row + 1] - e.srcY[row]);
      Rect dst(e.dstX[col], e.dstY[row + 1], e.dstX[col + 1] - e.dstX[col], e.dstY[row] - e.dstY[row + 1]);
      if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0) continue;
      parts.push_back(NineSlicePart{src, dst});
    }
  }
  return parts;
}

Rasteriser::Rasteriser(int width, int height, const Color4F& clear)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  flip_ = flipOf(height_);
  rgba_.swap(spareCanvas());
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  rgba_.resize(pixels);
  std::fill(rgba_.begin(), rgba_.end(), packed(pixelOf(premultiplied(clear))));
}

Rasteriser::~Rasteriser() {
  std::vector<uint32_t>& spare = spareCanvas();
  if (rgba_.capacity() > spare.capacity()) spare.swap(rgba_);
}

void Rasteriser::setFourPixelPaths(bool on) { g_fourPixelPaths.store(on, std::memory_order_relaxed); }

// (c 255 + a / 2) / a, by a's reciprocal: exact for every byte c and a.
uint8_t Rasteriser::straightChannel(uint32_t c, uint32_t a) {
  return static_cast<uint8_t>(std::min<uint64_t>(255, ((c * 255 + a / 2) * reciprocals()[a]) >> 32));
}

void Rasteriser::drawNode(Node* node) { visitWhereItSits(node, *this); }

namespace {

// A canvas pixel in straight colour, each channel rounded; opaque is
// straight already and nothing drawn stays all zero.
void straighten(uint32_t c, uint8_t* o) {
  const uint32_t a = alphaOf(c);
  if (a == 255 || a == 0) {
    std::memcpy(o, &c, 4);
    return;
  }
  for (int k = 0; k < 3; ++k) o[k] = Rasteriser::straightChannel((c >> (8 * k)) & 0xffu, a);
  o[3] = static_cast<uint8_t>(a);
}

}  // namespace

void Rasteriser::clearPixels(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  for (int y = y0; y < y1; ++y)
    std::fill(rgba_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0,
              rgba_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x1, 0u);
}

Color4B Rasteriser::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  uint8_t o[4];
  straighten(rgba_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)], o);
  return Color4B(o[0], o[1], o[2], o[3]);
}

Image* Rasteriser::toImage() const {
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  std::vector<uint8_t> pixels(count * 4);
  uint8_t* out = pixels.data();
  const uint32_t* in = rgba_.data();
  auto one = [&](size_t i) { straighten(in[i], out + i * 4); };
  size_t i = 0;
#if defined(__SSE2__)
  // Four opaque pixels at a time are copied as they are.
  const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (const size_t fours = fourPixelPaths() ? count : 0; i + 4 <= fours; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(four, alphas), alphas)) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), four);
      continue;
    }
    for (size_t k = i; k < i + 4; ++k) one(k);
  }
#endif
  for (; i < count; ++i) one(i);
  auto* image = new Image();
  image->initWithPixels(width_, height_, std::move(pixels));
  return image;
}

std::vector<Vec2> Rasteriser::toCanvas(const AffineTransform& t, const std::vector<Vec2>& points) const {
  AffineTransform c = canvasOf(t);
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const Vec2& p : points) out.push_back(c.apply(p));
  return out;
}


Rasteriser::PixelBox Rasteriser::pixelBox(const std::vector<Vec2>& poly) const {
  Rect bounds(poly[0], Size::ZERO);
  for (const Vec2& p : poly) bounds = bounds.unionWithRect(Rect(p, Size::ZERO));
  return PixelBox{std::max(0, static_cast<int>(std::floor(bounds.getMinX()))),
                  std::min(width_ - 1, static_cast<int>(std::ceil(bounds.getMaxX()))),
                  std::max(0, static_cast<int>(std::floor(bounds.getMinY()))),
                  std::min(height_ - 1, static_cast<int>(std::ceil(bounds.getMaxY())))};
}

void Rasteriser::StencilBuild::grow(const PixelBox& b) {
  if (b.empty()) return;
  Mask& m = cover;
  if (!m.box.empty() && b.x0 >= m.box.x0 && b.x1 <= m.box.x1 && b.y0 >= m.box.y0 && b.y1 <= m.box.y1) return;
  PixelBox u = m.box.empty() ? b
                             : PixelBox{std::min(b.x0, m.box.x0), std::max(b.x1, m.box.x1), std::min(b.y0, m.box.y0),
                                        std::max(b.y1, m.box.y1)};
  const size_t w = static_cast<size_t>(u.x1 - u.x0 + 1);
  std::vector<float> values(w * static_cast<size_t>(u.y1 - u.y0 + 1), 0.0f);
  if (!m.box.empty()) {
    const size_t ow = static_cast<size_t>(m.box.x1 - m.box.x0 + 1);
    for (int y = m.box.y0; y <= m.box.y1; ++y)
      std::copy_n(&m.values[static_cast<size_t>(y - m.box.y0) * ow], ow,
                  &values[static_cast<size_t>(y - u.y0) * w + static_cast<size_t>(m.box.x0 - u.x0)]);
  }
  m.box = u;
  m.values.swap(values);
}

Rasteriser::Mask Rasteriser::coverageOf(const std::vector<Vec2>& poly) const {
  Mask mask;
  if (poly.size() < 3) return mask;
  const PixelBox b = pixelBox(poly);
  if (b.empty()) return mask;
  mask.box = b;
  const size_t w = static_cast<size_t>(b.x1 - b.x0 + 1);
  mask.values.assign(w * static_cast<size_t>(b.y1 - b.y0 + 1), 0.0f);
  SampleCoverage coverage(poly, b.x0, b.x1);
  for (int y = b.y0; y <= b.y1; ++y) {
    int first, last, fullFirst, fullLast;
    if (!coverage.row(y, &first, &last, &fullFirst, &fullLast)) continue;
    float* row = &mask.values[static_cast<size_t>(y - b.y0) * w];
    int* counts = coverage.counts();
    for (int i = fullFirst; i <= fullLast; ++i) counts[i] = 16;
    for (int i = first; i <= last; ++i) {
      row[i] = counts[i] / 16.0f;
      counts[i] = 0;
    }
  }
  return mask;
}

template <class Shade>
void Rasteriser::fill(const std::vector<Vec2>& poly, Shade& shade) {
  if (poly.size() < 3) return;
  const PixelBox b = pixelBox(poly);
  if (b.empty()) return;
  const Mask* mask = masks_.empty() ? nullptr : &masks_.back();
  StencilBuild* stencil = stencils_.empty() ? nullptr : &stencils_.back();
  if (stencil) stencil->grow(b);
  const bool shaded = !stencil || stencil->threshold < 1.0f;
  SampleCoverage coverage(poly, b.x0, b.x1);
  int* counts = coverage.counts();
  std::vector<uint32_t> colours(shaded && !Shade::kUniform ? static_cast<size_t>(b.x1 - b.x0 + 1) : 0);
  for (int y = b.y0; y <= b.y1; ++y) {
    int first, last, fullFirst, fullLast;
    if (!coverage.row(y, &first, &last, &fullFirst, &fullLast)) continue;
    if (shaded && !Shade::kUniform) shade.shadeRow(y, first, last, colours.data());
    auto colourAt = [&](int i) { return Shade::kUniform ? shade.uniform() : colours[static_cast<size_t>(i)]; };
    uint32_t* row = &rgba_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(b.x0)];
    if (fullFirst <= fullLast) {
      if (stencil || mask) {
        for (int i = fullFirst; i <= fullLast; ++i) counts[i] = 16;
      } else if (Shade::kUniform && alphaOf(shade.uniform()) == 255) {
        std::fill(row + fullFirst, row + fullLast + 1, shade.uniform());
      } else if (Shade::kUniform) {
        const uint32_t c = shade.uniform();
        if (c != 0)
          for (int i = fullFirst; i <= fullLast; ++i) row[i] = over(c, row[i]);
      } else {
        // Wholly covered, nothing in force: each colour over the canvas.
        overRun(colours.data() + fullFirst, row + fullFirst, fullLast - fullFirst + 1);
      }
    }
    // The pixels left to take from counts(): all, or the ends.
    const bool split = fullFirst <= fullLast && !stencil && !mask;
    const int ends[2][2] = {{first, split ? fullFirst - 1 : last}, {split ? fullLast + 1 : last + 1, last}};
    if (stencil) {
      // The shape's own cover counts, whatever its colour (threshold 1).
      Mask& m = stencil->cover;
      float* held = &m.values[static_cast<size_t>(y - m.box.y0) * static_cast<size_t>(m.box.x1 - m.box.x0 + 1) +
                              static_cast<size_t>(b.x0 - m.box.x0)];
      for (int i = first; i <= last; ++i) {
        const int n = counts[i];
        if (n == 0) continue;
        counts[i] = 0;
        float v = n / 16.0f;
        if (shaded && !(unitOfByte()[alphaOf(colourAt(i))] > stencil->threshold)) v = 0;
        held[i] = std::max(held[i], v);
      }
      continue;
    }
    for (const auto& end : ends) {
      for (int i = end[0]; i <= end[1]; ++i) {
        const int n = counts[i];
        if (n == 0) continue;
        counts[i] = 0;
        const uint32_t c = colourAt(i);
        if (c == 0) continue;
        uint32_t& d = row[i];
        const float m = mask ? mask->at(b.x0 + i, y) : 1.0f;
        if (n == 16 && m == 1.0f) {
          d = alphaOf(c) == 255 ? c : over(c, d);
          continue;
        }
        uint32_t k = static_cast<uint32_t>(n) * 16;
        if (m != 1.0f) {
          k = static_cast<uint32_t>(n / 16.0f * m * 256 + 0.5f);
          if (k == 0) continue;
        }
        const uint32_t s = k >= 256 ? c : scaled(c, k);
        if (s == 0) continue;
        d = alphaOf(s) == 255 ? s : over(s, d);
      }
    }
  }
}

void Rasteriser::fillRect(const AffineTransform& t, const Rect& rect, const Color4F& color) {
  if (color.a <= 0 && stencils_.empty()) return;
  SolidShade shade{premultiplied(color)};
  fill(toCanvas(t, rectPoints(rect)), shade);
}

void Rasteriser::fillGradient(const AffineTransform& t, const Rect& rect, const Color4F& from, const Color4F& to,
                              const Vec2& direction) {
  float len = direction.length();
  const std::vector<Vec2> poly = toCanvas(t, rectPoints(rect));
  const PixelBox b = pixelBox(poly);
  if (b.empty()) return;
  GradientShade shade{canvasOf(t).inverse(), rect, from, to, len > 0 ? direction / len : Vec2(0, -1), 0, b.x0};
  shade.span = std::fabs(shade.u.x) + std::fabs(shade.u.y);
  fill(poly, shade);
}

void Rasteriser::drawImage(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                           const Color4F& tint, bool flipX, bool flipY) {
  drawPicture(t, image, source, dest, tint, flipX, flipY, nullptr);
}

void Rasteriser::drawPicture(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                             const Color4F& tint, bool flipX, bool flipY, const Insets* insets) {
  if (image.isEmpty() || dest.size.width <= 0 || dest.size.height <= 0) return;
  if (tint.a <= 0 && stencils_.empty()) return;
  Axis xs, ys;
  xs.size = image.getWidth();
  ys.size = image.getHeight();
  if (insets) {
    // One fill over the whole destination, each pixel sampled from the part
    // its centre falls in: no seams where the parts meet.
    const NineSliceEdges e = nineSliceEdges(source, *insets, dest);
    bool any[3][2] = {};
    for (int j = 0; j < 3; ++j) {
      any[j][0] = e.srcX[j + 1] > e.srcX[j] && e.dstX[j + 1] > e.dstX[j];
      any[j][1] = e.srcY[j + 1] > e.srcY[j] && e.dstY[j] > e.dstY[j + 1];
    }
    for (int j = 0; j < 3; ++j)
      if (any[j][0]) xs.add(e.dstX[j], e.dstX[j + 1], e.srcX[j], e.srcX[j + 1]);
    // Rows bottom band first: screen y runs up, picture rows down.
    for (int j = 2; j >= 0; --j)
      if (any[j][1]) ys.add(e.dstY[j + 1], e.dstY[j], e.srcY[j + 1], e.srcY[j]);
    if (xs.pieces == 0 || ys.pieces == 0) return;
  } else {
    if (flipX) xs.add(dest.getMinX(), dest.getMaxX(), source.getMaxX(), source.getMinX());
    else xs.add(dest.getMinX(), dest.getMaxX(), source.getMinX(), source.getMaxX());
    // Image rows run from the top.
    if (flipY) ys.add(dest.getMinY(), dest.getMaxY(), source.getMinY(), source.getMaxY());
    else ys.add(dest.getMinY(), dest.getMaxY(), source.getMaxY(), source.getMinY());
  }
  const AffineTransform canvas = canvasOf(t);
  // Shrunk pictures average four samples a pixel, so small cards stay legible.
  const float det = std::fabs(canvas.a * canvas.d - canvas.b * canvas.c);
  const float pixelsPerPoint = std::sqrt(det);
  bool shrunk = false;
  for (int j = 0; j < xs.pieces; ++j) shrunk = shrunk || pixelsPerPoint * std::fabs(xs.scale(j)) > 1.5f;
  for (int j = 0; j < ys.pieces; ++j) shrunk = shrunk || pixelsPerPoint * std::fabs(ys.scale(j)) > 1.5f;
  const std::vector<Vec2> poly = toCanvas(t, rectPoints(dest));
  const PixelBox b = pixelBox(poly);
  if (b.empty()) return;
  PictureShade shade(image, xs, ys, canvas.inverse(), tint, shrunk, b.x0, b.x1);
  fill(poly, shade);
}

void Rasteriser::drawNineSlice(const AffineTransform& t, const Image& image, const Rect& source,
                               const Insets& insets, const Rect& dest, const Color4F& tint) {
  drawPicture(t, image, source, dest, tint, false, false, &insets);
}


void Rasteriser::drawPolygon(const AffineTransform& t, const std::vector<Vec2>& points, const Color4F& fillColor,
                             float borderWidth, const Color4F& border) {
  if (points.size() < 2) return;
  if (points.size() >= 3 && (fillColor.a > 0 || !stencils_.empty())) {
    SolidShade shade{premultiplied(fillColor)};
    fill(toCanvas(t, points), shade);
  }
  if (borderWidth > 0 && (border.a > 0 || !stencils_.empty()))
    for (size_t i = 0; i < points.size(); ++i)
      drawSegment(t, points[i], points[(i + 1) % points.size()], borderWidth / 2, border);
}


void Rasteriser::drawSegment(const AffineTransform& t, const Vec2& from, const Vec2& to, float radius,
                             const Color4F& color) {
  radius = std::max(radius, 0.5f);
  Vec2 d = to - from;
  float len = d.length();
  Vec2 n = len > 0 ? Vec2(-d.y / len, d.x / len) : Vec2(0, 1);
  Vec2 along = len > 0 ? d / len : Vec2(1, 0);
  // A capsule: two half circles joined.
  std::vector<Vec2> pts;
  const int steps = 8;
  for (int i = 0; i <= steps; ++i) {
    float a = 3.14159265f * i / steps;
    pts.push_back(to + (n * std::cos(a) + along * std::sin(a)) * radius);
  }
  for (int i = 0; i <= steps; ++i) {
    float a = 3.14159265f * i / steps;
    pts.push_back(from - (n * std::cos(a) + along * std::sin(a)) * radius);
  }
  SolidShade shade{premultiplied(color)};
  fill(toCanvas(t, pts), shade);
}


void Rasteriser::drawText(const AffineTransform& t, const TextBlock& block, const Color4F& color,
                          float outlineWidth, const Color4F& outline) {
  paintText(canvasOf(t), block, color, outlineWidth, outline, [&](Image* glyphs, const Rect& box, const Color4F& c) {
    if (textWatcher_) textWatcher_(block, t, *glyphs, box, c);
    drawPicture(t, *glyphs, Rect(0, 0, glyphs->getWidth(), glyphs->getHeight()), box, c, false, false, nullptr);
    glyphs->release();
  });
}


void Rasteriser::pushMask(Mask own, char kind) {
  // Each mask in force already holds the ones under it.
  if (!masks_.empty()) {
    const Mask& under = masks_.back();
    const PixelBox canvas{0, width_ - 1, 0, height_ - 1};
    auto meet = [](const PixelBox& p, const PixelBox& q) {
      return PixelBox{std::max(p.x0, q.x0), std::min(p.x1, q.x1), std::max(p.y0, q.y0), std::min(p.y1, q.y1)};
    };
    Mask both;
    both.outside = own.outside * under.outside;
    if (both.outside == 0) {
      // Zero wherever either is zero outside its box.
      both.box = meet(own.outside == 0 ? own.box : canvas, under.outside == 0 ? under.box : canvas);
    } else if (own.box.empty() || under.box.empty()) {
      both.box = own.box.empty() ? under.box : own.box;
    } else {
      both.box = PixelBox{std::min(own.box.x0, under.box.x0), std::max(own.box.x1, under.box.x1),
                          std::min(own.box.y0, under.box.y0), std::max(own.box.y1, under.box.y1)};
    }
    if (!both.box.empty()) {
      both.values.resize(static_cast<size_t>(both.box.x1 - both.box.x0 + 1) *
                         static_cast<size_t>(both.box.y1 - both.box.y0 + 1));
      // Row by row: each mask's row over the box, then their products.
      const int x0 = both.box.x0, x1 = both.box.x1;
      const size_t w = static_cast<size_t>(x1 - x0 + 1);
      std::vector<float> ownRow(w), underRow(w);
      auto rowOf = [x0, x1](const Mask& m, int y, float* out) {
        std::fill(out, out + (x1 - x0 + 1), m.outside);
        if (y < m.box.y0 || y > m.box.y1) return;
        const int a = std::max(x0, m.box.x0), b = std::min(x1, m.box.x1);
        if (a > b) return;
        const float* from = &m.values[static_cast<size_t>(y - m.box.y0) * static_cast<size_t>(m.box.x1 - m.box.x0 + 1) +
                                      static_cast<size_t>(a - m.box.x0)];
        std::copy(from, from + (b - a + 1), out + (a - x0));
      };
      float* out = both.values.data();
      for (int y = both.box.y0; y <= both.box.y1; ++y, out += w) {
        rowOf(own, y, ownRow.data());
        rowOf(under, y, underRow.data());
        for (size_t i = 0; i < w; ++i) out[i] = ownRow[i] * underRow[i];
      }
    } else {
      both.box = PixelBox{0, -1, 0, -1};
    }
    own = std::move(both);
  }
  masks_.push_back(std::move(own));
  maskKinds_.push_back(kind);
}

void Rasteriser::popMask(char kind) {
  if (masks_.empty() || maskKinds_.back() != kind) return;
  masks_.pop_back();
  maskKinds_.pop_back();
}

void Rasteriser::pushClip(const AffineTransform& t, const std::vector<Vec2>& polygon) {
  pushMask(coverageOf(toCanvas(t, polygon)), 'c');
}

void Rasteriser::popClip() { popMask('c'); }

void Rasteriser::beginStencil(float alphaThreshold) { stencils_.push_back(StencilBuild{Mask(), alphaThreshold}); }

void Rasteriser::endStencil(bool inverted) {
  if (stencils_.empty()) return;
  Mask cover = std::move(stencils_.back().cover);
  stencils_.pop_back();
  if (inverted) {
    for (float& v : cover.values) v = 1.0f - v;
    cover.outside = 1.0f - cover.outside;
  }
  pushMask(std::move(cover), 's');
}

void Rasteriser::popStencil() { popMask('s'); }

// --- draw lists

DrawList::DrawList(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

DrawList::~DrawList() {
  for (Image* image : held_) image->release();
}

void DrawList::takeNode(Node* node) { visitWhereItSits(node, *this); }

Image* DrawList::render() const {
  Rasteriser r(width_, height_);
  for (const auto& call : calls_) call(r);
  return r.toImage();
}

const Image* DrawList::hold(const Image& image) {
  Image* mine = const_cast<Image*>(&image);
  mine->retain();
  held_.push_back(mine);
  return mine;
}

void DrawList::fillRect(const AffineTransform& t, const Rect& rect, const Color4F& color) {
  calls_.emplace_back([=](Rasteriser& r) { r.fillRect(t, rect, color); });
}

void DrawList::fillGradient(const AffineTransform& t, const Rect& rect, const Color4F& from, const Color4F& to,
                            const Vec2& direction) {
  calls_.emplace_back([=](Rasteriser& r) { r.fillGradient(t, rect, from, to, direction); });
}

void DrawList::drawImage(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                         const Color4F& tint, bool flipX, bool flipY) {
  const Image* held = hold(image);
  calls_.emplace_back([=](Rasteriser& r) { r.drawImage(t, *held, source, dest, tint, flipX, flipY); });
}

void DrawList::drawNineSlice(const AffineTransform& t, const Image& image, const Rect& source, const Insets& insets,
                             const Rect& dest, const Color4F& tint) {
  const Image* held = hold(image);
  calls_.emplace_back([=](Rasteriser& r) { r.drawNineSlice(t, *held, source, insets, dest, tint); });
}

void DrawList::drawPolygon(const AffineTransform& t, const std::vector<Vec2>& points, const Color4F& fill,
                           float borderWidth, const Color4F& border) {
  calls_.emplace_back([=](Rasteriser& r) { r.drawPolygon(t, points, fill, borderWidth, border); });
}

void DrawList::drawSegment(const AffineTransform& t, const Vec2& from, const Vec2& to, float radius,
                           const Color4F& color) {
  calls_.emplace_back([=](Rasteriser& r) { r.drawSegment(t, from, to, radius, color); });
}

void DrawList::drawText(const AffineTransform& t, const TextBlock& block, const Color4F& color, float outlineWidth,
                        const Color4F& outline) {
  // Painted now, at the scale the canvas will give it.
  paintText(flipOf(height_).concat(t), block, color, outlineWidth, outline,
            [&](Image* glyphs, const Rect& box, const Color4F& c) {
              held_.push_back(glyphs);
              calls_.emplace_back([=](Rasteriser& r) {
                r.drawPicture(t, *glyphs, Rect(0, 0, glyphs->getWidth(), glyphs->getHeight()), box, c, false, false,
                              nullptr);
              });
            });
}

void DrawList::pushClip(const AffineTransform& t, const std::vector<Vec2>& polygon) {
  calls_.emplace_back([=](Rasteriser& r) { r.pushClip(t, polygon); });
}

void DrawList::popClip() {
  calls_.emplace_back([](Rasteriser& r) { r.popClip(); });
}

void DrawList::beginStencil(float alphaThreshold) {
  calls_.emplace_back([=](Rasteriser& r) { r.beginStencil(alphaThreshold); });
}

void DrawList::endStencil(bool inverted) {
  calls_.emplace_back([=](Rasteriser& r) { r.endStencil(inverted); });
}

void DrawList::popStencil() {
  calls_.emplace_back([](Rasteriser& r) { r.popStencil(); });
}

// --- whole scenes

namespace {

// The canvas of the visible size.
std::pair<int, int> visibleCanvas() {
  const Size size = Director::getInstance()->getVisibleSize();
  return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

}  // namespace

std::unique_ptr<DrawList> takeRunningScene() {
  const auto [width, height] = visibleCanvas();
  auto list = std::make_unique<DrawList>(width, height);
  list->takeNode(Director::getInstance()->getRunningScene());
  return list;
}

Image* renderNode(Node* node) {
  const auto [width, height] = visibleCanvas();
  Rasteriser r(width, height);
  r.drawNode(node);
  return r.toImage();
}

Image* renderRunningScene() { return renderNode(Director::getInstance()->getRunningScene()); }

bool writeNodePng(Node* node, const std::string& path) {
  Image* image = renderNode(node);
  bool ok = image->saveToFile(path);
  image->release();
  return ok;
}

bool writeRunningScenePng(const std::string& path) {
  return writeNodePng(Director::getInstance()->getRunningScene(), path);
}

}  // namespace plat
