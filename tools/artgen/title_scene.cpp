#include "title_scene.h"

#include "palette_quantizer.h"
#include "tileable_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec operator*(Vec a, Vec b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec a) { return std::sqrt(dot(a, a)); }
Vec normalise(Vec a) { return a * (1.0 / length(a)); }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec mix(Vec a, Vec b, double t) { return a * (1 - t) + b * t; }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// An sRGB colour given in 0-255 turned into linear light.
Vec linear(int r, int g, int b) {
    auto channel = [](int v) { return std::pow(v / 255.0, 2.2); };
    return {channel(r), channel(g), channel(b)};
}

struct Point2 {
    double r, y;
};

// Signed distance from p to a closed polygon in the (radius, height) plane.
double polygon_distance(Point2 p, const std::vector<Point2>& v) {
    double d = (p.r - v[0].r) * (p.r - v[0].r) + (p.y - v[0].y) * (p.y - v[0].y);
    double sign = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Point2 e{v[j].r - v[i].r, v[j].y - v[i].y};
        const Point2 w{p.r - v[i].r, p.y - v[i].y};
        const double t = std::clamp((w.r * e.r + w.y * e.y) / (e.r * e.r + e.y * e.y), 0.0, 1.0);
        const Point2 b{w.r - e.r * t, w.y - e.y * t};
        d = std::min(d, b.r * b.r + b.y * b.y);
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.r * w.y > e.y * w.r;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

double box_distance(Vec p, Vec half) {
    const Vec q{std::abs(p.x) - half.x, std::abs(p.y) - half.y, std::abs(p.z) - half.z};
    const Vec outside{std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)};
    return length(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0);
}

double sphere_distance(Vec p, Vec centre, double radius) { return length(p - centre) - radius; }

enum Material { TABLE, FRAME, SQUARES, IVORY, EBONY, GREEN_DISC, NAVY_DISC };

enum class Kind { Pawn, Rook, Bishop, Queen, King };

// Half-profiles of turned pieces, one board square wide = 1 unit.
const std::vector<Point2>& profile(Kind kind) {
    static const std::vector<Point2> pawn{{0, 0},       {0.30, 0},    {0.31, 0.05}, {0.27, 0.09},
                                          {0.24, 0.12}, {0.17, 0.16}, {0.12, 0.30}, {0.10, 0.44},
                                          {0.18, 0.47}, {0.18, 0.50}, {0.09, 0.52}, {0, 0.52}};
    static const std::vector<Point2> rook{{0, 0},       {0.33, 0},    {0.34, 0.06}, {0.29, 0.10}, {0.26, 0.13},
                                          {0.20, 0.17}, {0.18, 0.62}, {0.24, 0.66}, {0.25, 0.86}, {0, 0.86}};
    static const std::vector<Point2> bishop{{0, 0},       {0.31, 0},    {0.32, 0.05}, {0.27, 0.09}, {0.24, 0.12},
                                            {0.16, 0.17}, {0.10, 0.55}, {0.18, 0.58}, {0.18, 0.61}, {0.10, 0.63},
                                            {0.15, 0.72}, {0.17, 0.82}, {0.14, 0.94}, {0.06, 1.03}, {0, 1.05}};
    static const std::vector<Point2> queen{{0, 0},       {0.34, 0},    {0.35, 0.06}, {0.30, 0.10}, {0.27, 0.13},
                                           {0.18, 0.19}, {0.11, 0.75}, {0.20, 0.79}, {0.20, 0.82}, {0.12, 0.84},
                                           {0.16, 0.98}, {0.21, 1.12}, {0.14, 1.12}, {0.10, 1.17}, {0, 1.19}};
    static const std::vector<Point2> king{{0, 0},       {0.35, 0},    {0.36, 0.06}, {0.31, 0.10}, {0.28, 0.13},
                                          {0.19, 0.19}, {0.12, 0.82}, {0.21, 0.86}, {0.21, 0.89}, {0.13, 0.91},
                                          {0.19, 1.07}, {0.19, 1.13}, {0.08, 1.18}, {0, 1.18}};
    switch (kind) {
    case Kind::Pawn: return pawn;
    case Kind::Rook: return rook;
    case Kind::Bishop: return bishop;
    case Kind::Queen: return queen;
    case Kind::King: return king;
    }
    return pawn;
}

struct Piece {
    Kind kind;
    double x, z;
    bool black;
};

struct Disc {
    Vec centre;
    // Tilt about the x axis and the z axis, radians.
    double tilt_x, tilt_z;
    bool navy;
};

constexpr double BOARD_TOP = 0.2;
constexpr double BOARD_HALF = 4.0;
constexpr double FRAME_HALF = 4.45;
constexpr double DISC_RADIUS = 0.44;
constexpr double DISC_HALF_HEIGHT = 0.075;
// Pieces a little larger than their profiles, in proportion to the squares.
constexpr double PIECE_SCALE = 1.25;

class Scene {
public:
    Scene() {
        // A game in its middle: white near the viewer, black beyond.
        pieces_ = {
            {Kind::King, 0.5, 3.5, false},    {Kind::Queen, -1.5, 2.5, false}, {Kind::Rook, -3.5, 3.5, false},
            {Kind::Bishop, 1.5, 1.5, false},  {Kind::Pawn, -2.5, 2.5, false},  {Kind::Pawn, -0.5, 0.5, false},
            {Kind::Pawn, 2.5, 2.5, false},    {Kind::Pawn, 3.5, 2.5, false},   {Kind::Rook, 2.5, 3.5, false},
            {Kind::King, 0.5, -3.5, true},    {Kind::Queen, -0.5, -2.5, true}, {Kind::Rook, 3.5, -3.5, true},
            {Kind::Bishop, -1.5, -3.5, true}, {Kind::Pawn, -2.5, -2.5, true},  {Kind::Pawn, 0.5, -0.5, true},
            {Kind::Pawn, 1.5, -1.5, true},    {Kind::Pawn, 2.5, -2.5, true},   {Kind::Rook, -3.5, -3.5, true},
        };
        // The checkers lie beside the board: stacks, loose discs and one leaning on a stack.
        const double h = 2 * DISC_HALF_HEIGHT;
        for (int i = 0; i < 6; ++i)
            discs_.push_back({{5.35 + 0.02 * (i % 2), DISC_HALF_HEIGHT + i * h, 2.35 - 0.015 * i}, 0, 0, i % 3 == 2});
        for (int i = 0; i < 4; ++i)
            discs_.push_back({{6.3 - 0.02 * i, DISC_HALF_HEIGHT + i * h, 1.55 + 0.01 * i}, 0, 0, true});
        for (int i = 0; i < 2; ++i) discs_.push_back({{5.55, DISC_HALF_HEIGHT + i * h, 0.45}, 0, 0, false});
        discs_.push_back({{5.15, DISC_HALF_HEIGHT, 3.35}, 0, 0, true});
        discs_.push_back({{6.2, DISC_HALF_HEIGHT, 3.05}, 0, 0, false});
        discs_.push_back({{6.9, DISC_HALF_HEIGHT, 2.3}, 0, 0, false});
        discs_.push_back({{7.0, DISC_HALF_HEIGHT, 0.6}, 0, 0, true});
        discs_.push_back({{5.95, 0.33, 2.2}, 0.15, 0.55, false});
    }

    // Distance to the nearest surface and the material found there.
    [[nodiscard]] double distance(Vec p, Material& material) const {
        double best = p.y;
        material = TABLE;
        const double board = box_distance(p - Vec{0, BOARD_TOP / 2, 0}, {FRAME_HALF, BOARD_TOP / 2, FRAME_HALF}) - 0.01;
        if (board < best) {
            best = board;
            material = (std::abs(p.x) < BOARD_HALF && std::abs(p.z) < BOARD_HALF) ? SQUARES : FRAME;
        }
        for (const Piece& piece : pieces_) {
            const Vec local = p - Vec{piece.x, BOARD_TOP, piece.z};
            // A cheap bounding cylinder first: only near pieces need the full profile.
            const double bound = std::max(std::hypot(local.x, local.z) - 0.4 * PIECE_SCALE,
                                          std::max(-local.y, local.y - 1.6 * PIECE_SCALE));
            if (bound > best) continue;
            const double d = piece_distance(piece.kind, local * (1 / PIECE_SCALE)) * PIECE_SCALE;
            if (d < best) {
                best = d;
                material = piece.black ? EBONY : IVORY;
            }
        }
        for (const Disc& disc : discs_) {
            const Vec local = p - disc.centre;
            if (length(local) - DISC_RADIUS - 0.1 > best) continue;
            const double d = disc_distance(rotate(local, disc));
            if (d < best) {
                best = d;
                material = disc.navy ? NAVY_DISC : GREEN_DISC;
            }
        }
        return best;
    }

    // Distance to the nearest surface.
    [[nodiscard]] double distance(Vec p) const {
        Material unused;
        return distance(p, unused);
    }

    // The checkers disc at surface point p, if any; its groove and edge are painted on.
    [[nodiscard]] const Disc* disc_near(Vec p) const {
        for (const Disc& disc : discs_)
            if (length(p - disc.centre) < DISC_RADIUS + 0.05) return &disc;
        return nullptr;
    }

    // A point relative to a disc's centre turned into the disc's own upright frame.
    static Vec rotate(Vec p, const Disc& disc) {
        const double cx = std::cos(disc.tilt_x), sx = std::sin(disc.tilt_x);
        const double cz = std::cos(disc.tilt_z), sz = std::sin(disc.tilt_z);
        const Vec a{p.x, p.y * cx - p.z * sx, p.y * sx + p.z * cx};
        return {a.x * cz - a.y * sz, a.x * sz + a.y * cz, a.z};
    }

private:
    // Distance to an upright disc at the origin.
    static double disc_distance(Vec p) {
        // A cylinder with rounded edges.
        const double rounding = 0.03;
        const double dr = std::hypot(p.x, p.z) - (DISC_RADIUS - rounding);
        const double dy = std::abs(p.y) - (DISC_HALF_HEIGHT - rounding);
        return std::min(std::max(dr, dy), 0.0) + std::hypot(std::max(dr, 0.0), std::max(dy, 0.0)) - rounding;
    }

    // Distance to a piece standing at the origin: its turned profile with the crowning details.
    static double piece_distance(Kind kind, Vec p) {
        const double r = std::hypot(p.x, p.z);
        double d = polygon_distance({r, p.y}, profile(kind)) - 0.008;
        switch (kind) {
        case Kind::Pawn: d = std::min(d, sphere_distance(p, {0, 0.64, 0}, 0.15)); break;
        case Kind::Bishop: d = std::min(d, sphere_distance(p, {0, 1.09, 0}, 0.045)); break;
        case Kind::Queen:
            d = std::min(d, sphere_distance(p, {0, 1.23, 0}, 0.06));
            for (int i = 0; i < 8; ++i) {
                const double a = i * std::numbers::pi / 4;
                d = std::min(d, sphere_distance(p, {0.19 * std::cos(a), 1.13, 0.19 * std::sin(a)}, 0.035));
            }
            break;
        case Kind::King:
            d = std::min(d, box_distance(p - Vec{0, 1.3, 0}, {0.035, 0.13, 0.035}) - 0.01);
            d = std::min(d, box_distance(p - Vec{0, 1.32, 0}, {0.1, 0.035, 0.035}) - 0.01);
            break;
        case Kind::Rook: {
            // Four crenels cut into the top.
            const double crenels = std::min(box_distance(p - Vec{0, 0.86, 0}, {0.04, 0.07, 0.3}),
                                            box_distance(p - Vec{0, 0.86, 0}, {0.3, 0.07, 0.04}));
            d = std::max(d, -crenels);
            d = std::max(d, -(std::hypot(p.x, p.z) - 0.16 + std::max(0.0, 0.8 - p.y) * 10));
            break;
        }
        }
        return d;
    }

    std::vector<Piece> pieces_;
    std::vector<Disc> discs_;
};

constexpr int MAX_STEPS = 160;
// Distance from the camera that is sharpest, and how fast the blur grows away from it.
constexpr double FOCUS_DISTANCE = 11.0;
constexpr double BLUR_PER_UNIT = 0.28;
constexpr double MAX_BLUR = 3.0;
constexpr double FAR = 40.0;

class Renderer {
public:
    Renderer() : wood_(7771, 64.0), stone_(4243, 8.0) {
        camera_ = {-0.8, 8.2, 7.9};
        const Vec target{1.3, 0.1, 0.55};
        forward_ = normalise(target - camera_);
        right_ = normalise(cross(forward_, {0, 1, 0}));
        up_ = cross(right_, forward_);
        light_ = normalise(Vec{-0.55, 0.9, -0.35});
    }

    // Colour (linear light) seen through the view-plane point (u, v) in [-1, 1];
    // depth receives the distance to what was seen.
    [[nodiscard]] Vec trace(double u, double v, double& depth) const {
        const double zoom = 1.52;
        const Vec direction = normalise(forward_ * zoom + right_ * u + up_ * v);
        double t = 0.5;
        Material material = TABLE;
        bool hit = false;
        for (int i = 0; i < MAX_STEPS && t < FAR; ++i) {
            const double d = scene_.distance(camera_ + direction * t, material);
            if (d < 0.0006 * t) {
                hit = true;
                break;
            }
            t += d * 0.9;
        }
        const Vec background = linear(38, 28, 22);
        depth = hit ? t : FAR;
        if (!hit) return background;
        const Vec p = camera_ + direction * t;
        const Vec colour = shade(p, direction, material);
        // Fog into the dim room behind the table.
        const double fog = 1 - std::exp(-std::max(0.0, t - 12.0) * 0.12);
        return mix(colour, background, fog);
    }

private:
    // Surface normal from the gradient of the distance.
    [[nodiscard]] Vec normal(Vec p) const {
        const double e = 0.0008;
        return normalise({scene_.distance(p + Vec{e, 0, 0}) - scene_.distance(p - Vec{e, 0, 0}),
                          scene_.distance(p + Vec{0, e, 0}) - scene_.distance(p - Vec{0, e, 0}),
                          scene_.distance(p + Vec{0, 0, e}) - scene_.distance(p - Vec{0, 0, e})});
    }

    // How much of the light reaches p: 0 in full shadow, soft near the edges of shadows.
    [[nodiscard]] double soft_shadow(Vec p, Vec direction) const {
        double result = 1;
        double t = 0.02;
        for (int i = 0; i < 64 && t < 12; ++i) {
            const double d = scene_.distance(p + direction * t);
            if (d < 0.0005) return 0;
            result = std::min(result, 10 * d / t);
            t += std::clamp(d, 0.01, 0.3);
        }
        return clamp01(result);
    }

    // How open p is to the room's diffuse light: lower in creases and at the foot of pieces.
    [[nodiscard]] double occlusion(Vec p, Vec n) const {
        double shade = 0;
        double weight = 1;
        for (int i = 1; i <= 5; ++i) {
            const double h = 0.03 * i;
            shade += (h - scene_.distance(p + n * h)) * weight;
            weight *= 0.7;
        }
        return clamp01(1 - 3.5 * shade);
    }

    // Surface colour at p, with the material's shininess and specular strength.
    [[nodiscard]] Vec albedo(Vec p, Material material, double& gloss, double& specular) const {
        switch (material) {
        case TABLE: {
            gloss = 30;
            specular = 0.08;
            // Fine grain running along x, bent by slow knots, over broad colour changes.
            const double bend = wood_.fractal(p.x * 0.9 + 100, p.z * 1.6 + 100, 2, 3);
            const double fibre = wood_.fractal(p.x * 0.6 + 200, p.z * 26.0 + 200, 4, 3);
            const double rings = 0.5 + 0.5 * std::sin(p.z * 5.0 + bend * 14.0);
            const double streak = std::pow(rings, 3.0) * 0.3 + fibre * 0.7;
            return mix(linear(88, 50, 26), linear(150, 96, 54), streak) * (0.85 + 0.3 * bend);
        }
        case FRAME: {
            gloss = 40;
            specular = 0.12;
            const double grain = wood_.fractal(p.x * 9 + p.z * 9 + 300, p.y * 40 + 300, 4, 3);
            return mix(linear(58, 32, 18), linear(92, 54, 30), grain);
        }
        case SQUARES: {
            gloss = 60;
            specular = 0.18;
            const bool light = (static_cast<int>(std::floor(p.x)) + static_cast<int>(std::floor(p.z))) % 2 == 0;
            const double cloud = stone_.fractal(p.x * 3 + 50, p.z * 3 + 50, 2, 4);
            if (light) return mix(linear(168, 176, 150), linear(196, 202, 178), cloud);
            const double vein = std::pow(1 - std::abs(std::sin((p.x + 2 * p.z) * 2.3 + cloud * 7)), 8);
            return mix(linear(70, 82, 104), linear(98, 112, 134), cloud) + linear(50, 52, 56) * vein;
        }
        case IVORY:
            gloss = 70;
            specular = 0.35;
            return linear(236, 226, 204);
        case EBONY:
            gloss = 90;
            specular = 0.45;
            return linear(34, 30, 30);
        case GREEN_DISC:
        case NAVY_DISC: {
            gloss = 80;
            specular = 0.4;
            const bool navy = material == NAVY_DISC;
            const Vec base = navy ? linear(22, 30, 120) : linear(20, 120, 36);
            // A groove ring on the face, as on the board's own checkers pieces.
            if (const Disc* disc = scene_.disc_near(p)) {
                const Vec local = Scene::rotate(p - disc->centre, *disc);
                const double r = std::hypot(local.x, local.z);
                if (std::abs(local.y) > DISC_HALF_HEIGHT - 0.01 && std::abs(r - 0.27) < 0.018) return base * 0.45;
                if (std::abs(local.y) < DISC_HALF_HEIGHT - 0.02)
                    return base * (0.8 + 0.2 * std::sin(std::atan2(local.z, local.x) * 60));
            }
            return base;
        }
        }
        return {};
    }

    // Light leaving surface point p towards the camera: sun with shadow, sky, a warm fill and highlights.
    [[nodiscard]] Vec shade(Vec p, Vec direction, Material material) const {
        const Vec n = normal(p);
        double gloss = 20;
        double specular = 0.1;
        const Vec base = albedo(p, material, gloss, specular);
        const Vec lifted = p + n * 0.002;
        const double shadow = soft_shadow(lifted, light_);
        const double ao = occlusion(p, n);
        const double diffuse = clamp01(dot(n, light_));
        const Vec half = normalise(light_ - direction);
        const double fresnel = 0.04 + 0.96 * std::pow(1 - clamp01(dot(n, direction * -1)), 5);
        const double highlight = std::pow(clamp01(dot(n, half)), gloss) * specular * (gloss + 8) / 8;
        const Vec sun = linear(255, 238, 210) * 2.0;
        const Vec sky = linear(170, 176, 190) * 0.5;
        const Vec fill_colour = linear(255, 200, 160) * 0.25;
        const Vec fill_direction = normalise(Vec{0.8, 0.4, 0.6});
        const double sky_light = 0.5 + 0.5 * n.y;
        Vec colour = base * (sun * (diffuse * shadow) + sky * (sky_light * ao) +
                             fill_colour * (clamp01(dot(n, fill_direction)) * ao));
        colour = colour + sun * (highlight * shadow) + sky * (fresnel * specular * ao * 0.6);
        return colour;
    }

    Scene scene_;
    TileableNoise wood_;
    TileableNoise stone_;
    Vec camera_;
    Vec forward_;
    Vec right_;
    Vec up_;
    Vec light_;
};

// Filmic curve from linear light to display values in [0, 1].
double tone(double v) {
    const double a = v * 0.9;
    const double mapped = (a * (2.51 * a + 0.03)) / (a * (2.43 * a + 0.59) + 0.14);
    return std::pow(clamp01(mapped), 1 / 2.2);
}

}  // namespace

QImage render_title_scene() {
    const Renderer renderer;
    constexpr int SAMPLES = 3;
    std::vector<Vec> colours(TITLE_WIDTH * TITLE_HEIGHT);
    std::vector<double> depths(TITLE_WIDTH * TITLE_HEIGHT);
    for (int y = 0; y < TITLE_HEIGHT; ++y)
        for (int x = 0; x < TITLE_WIDTH; ++x) {
            Vec sum;
            double depth_sum = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // The picture is shown stretched to a square, so both axes span the same view.
                    const double u = ((x + (sx + 0.5) / SAMPLES) / TITLE_WIDTH) * 2 - 1;
                    const double v = 1 - ((y + (sy + 0.5) / SAMPLES) / TITLE_HEIGHT) * 2;
                    double depth = 0;
                    sum = sum + renderer.trace(u, v, depth);
                    depth_sum += depth;
                }
            colours[y * TITLE_WIDTH + x] = sum * (1.0 / (SAMPLES * SAMPLES));
            depths[y * TITLE_WIDTH + x] = depth_sum / (SAMPLES * SAMPLES);
        }

    QImage image(TITLE_WIDTH, TITLE_HEIGHT, QImage::Format_RGB32);
    for (int y = 0; y < TITLE_HEIGHT; ++y)
        for (int x = 0; x < TITLE_WIDTH; ++x) {
            // A shallow depth of field: what lies far before or behind the board is softened.
            const double radius =
                std::min(MAX_BLUR, std::abs(depths[y * TITLE_WIDTH + x] - FOCUS_DISTANCE) * BLUR_PER_UNIT);
            const int reach = static_cast<int>(std::ceil(radius));
            Vec sum;
            double weight = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = std::clamp(x + dx, 0, TITLE_WIDTH - 1);
                    const int ny = std::clamp(y + dy, 0, TITLE_HEIGHT - 1);
                    const double w = clamp01(radius + 0.5 - std::hypot(dx, dy));
                    sum = sum + colours[ny * TITLE_WIDTH + nx] * w;
                    weight += w;
                }
            Vec colour = weight > 0 ? sum * (1 / weight) : colours[y * TITLE_WIDTH + x];
            // A soft vignette, as a lens gives.
            const double cx = (x + 0.5) / TITLE_WIDTH * 2 - 1;
            const double cy = (y + 0.5) / TITLE_HEIGHT * 2 - 1;
            colour = colour * (1 - 0.28 * std::pow(std::hypot(cx, cy) / std::sqrt(2.0), 2.2));
            image.setPixel(x, y,
                           qRgb(static_cast<int>(std::lround(tone(colour.x) * 255)),
                                static_cast<int>(std::lround(tone(colour.y) * 255)),
                                static_cast<int>(std::lround(tone(colour.z) * 255))));
        }
    return image;
}

IndexedImage title_picture() {
    const QImage image = render_title_scene();
    return map_to_palette(image, median_cut_palette(image, 256, {}), true);
}
