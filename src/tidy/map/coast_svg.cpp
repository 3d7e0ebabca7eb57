// The land's rings clipped to the frame by one pass over their points: the four sides of
// the frame each cut the ring in turn (Sutherland and Hodgman's clipping), each side
// holding only the first point and the last it was given. Each point carries what the
// side that leads to it is, so that the coast leaves out what is not coast.
#include "tidy/map/coast_svg.h"

#include <cmath>
#include <cstdint>

namespace {

// What the side of a ring that ends at a point is.
enum side_kind : unsigned char {
  SIDE_COAST,
  SIDE_WORLD_EDGE,  // along 180 degrees or a pole, where the ring was cut or closed
  SIDE_FRAME_CUT,   // along the frame's cut
};

struct point {
  double x, y;
  side_kind kind;  // of the side that leads to the point
};

// The points that survive the cuts, dropped when closer than half a pixel to the last
// kept one (unless their side is of another kind), written once a piece has three: a
// piece smaller than that shows nothing.
class ring_writer {
 public:
  ring_writer(path_pen &pen, land_part part) : pen_(pen), part_(part) {}
  void add(point p) {
    const auto x = static_cast<std::int32_t>(std::lround(p.x * 10));
    const auto y = static_cast<std::int32_t>(std::lround(p.y * 10));
    if (kept_ > 0 && p.kind == held_[(kept_ - 1) % 3].kind) {
      const std::int64_t dx = x - held_[(kept_ - 1) % 3].x, dy = y - held_[(kept_ - 1) % 3].y;
      if (dx * dx + dy * dy < 25) return;
    }
    const kept k{x, y, p.kind};
    if (kept_ < 3) {
      held_[kept_] = k;
      if (++kept_ == 3) {
        first_ = held_[0];
        pen_.move_to(first_.x, first_.y);
        write(held_[1]);
        write(held_[2]);
      }
      return;
    }
    held_[kept_ % 3] = k;
    ++kept_;
    write(k);
  }
  void close() {
    if (kept_ >= 3) {
      if (part_ == land_part::fill)
        pen_.close();
      else if (first_.kind == SIDE_COAST)
        pen_.line_to(first_.x, first_.y);
    }
    kept_ = 0;
  }

 private:
  struct kept {
    std::int32_t x, y;
    side_kind kind;
  };
  void write(const kept &k) {
    if (part_ == land_part::fill || k.kind == SIDE_COAST)
      pen_.line_to(k.x, k.y);
    else
      pen_.move_to(k.x, k.y);
  }
  path_pen &pen_;
  land_part part_;
  int kept_ = 0;
  kept held_[3] = {};  // the first three kept, then the last three
  kept first_ = {};
};

// The four sides' cuts, one after the other: side 0 keeps x >= left, 1 x <= right, 2
// y >= top, 3 y <= bottom.
class ring_clipper {
 public:
  ring_clipper(double left, double top, double right, double bottom, ring_writer &out)
      : bounds_{left, right, top, bottom}, out_(out) {}
  void add(point p) { add(0, p); }
  void close() { close(0); }

 private:
  bool inside(int side, point p) const {
    switch (side) {
      case 0: return p.x >= bounds_[0];
      case 1: return p.x <= bounds_[1];
      case 2: return p.y >= bounds_[2];
      default: return p.y <= bounds_[3];
    }
  }
  point crossing(int side, point a, point b, side_kind kind) const {
    const double edge = bounds_[side];
    if (side < 2) {
      const double t = (edge - a.x) / (b.x - a.x);
      return {edge, a.y + t * (b.y - a.y), kind};
    }
    const double t = (edge - a.y) / (b.y - a.y);
    return {a.x + t * (b.x - a.x), edge, kind};
  }
  void add(int side, point p) {
    if (side == 4) {
      out_.add(p);
      return;
    }
    if (!started_[side]) {
      started_[side] = true;
      first_[side] = p;
    } else {
      cut(side, last_[side], p);
    }
    last_[side] = p;
  }
  // The side a to b: where it comes in across the cut (reached along the cut), b where it
  // is inside, and where it goes out.
  void cut(int side, point a, point b) {
    const bool a_in = inside(side, a), b_in = inside(side, b);
    if (!a_in && b_in) add(side + 1, crossing(side, a, b, SIDE_FRAME_CUT));
    if (b_in) add(side + 1, b);
    if (a_in && !b_in) add(side + 1, crossing(side, a, b, b.kind));
  }
  void close(int side) {
    if (side == 4) {
      out_.close();
      return;
    }
    if (started_[side]) cut(side, last_[side], first_[side]);
    started_[side] = false;
    close(side + 1);
  }

  double bounds_[4];
  ring_writer &out_;
  bool started_[4] = {};
  point first_[4] = {}, last_[4] = {};
};

// A side from a to b that lies on the world's edge.
bool on_world_edge(coast_point a, coast_point b) {
  return (a.lon == b.lon && (a.lon == 18000 || a.lon == -18000)) ||
         (a.lat == b.lat && (a.lat == 9000 || a.lat == -9000));
}

}  // namespace

void draw_land(std::span<const coast_ring> rings, const map_frame &f, land_part part, path_pen &pen) {
  ring_writer writer(pen, part);
  ring_clipper clipper(f.left - LAND_CUT_MARGIN, f.top - LAND_CUT_MARGIN, f.right + LAND_CUT_MARGIN,
                       f.bottom + LAND_CUT_MARGIN, writer);
  for (const coast_ring &ring : rings) {
    if (ring.points.size() < 4 || ring.south / 100.0 > f.north || ring.north / 100.0 < f.south) continue;
    for (const double turns : {-360.0, 0.0, 360.0}) {
      if (ring.west / 100.0 + turns > f.east || ring.east / 100.0 + turns < f.west) continue;
      // The last point repeats the first, whose side is the one from the point before it.
      const std::size_t n = ring.points.size() - 1;
      for (std::size_t i = 0; i < n; ++i) {
        const coast_point p = ring.points[i];
        const coast_point before = ring.points[i == 0 ? n - 1 : i - 1];
        clipper.add({f.left + (p.lon / 100.0 + turns - f.west) * f.x_scale,
                     f.top + (f.north - p.lat / 100.0) * f.y_scale,
                     on_world_edge(before, p) ? SIDE_WORLD_EDGE : SIDE_COAST});
      }
      clipper.close();
    }
  }
}
