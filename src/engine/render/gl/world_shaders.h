/*
 * GLSL sources, held as string constants, for four passes: meshes, their sun-shadow depth, the sky
 * and effects. The mesh vertex stage builds world positions from per-copy matrices and hides extra
 * values in spare w slots: i_normal1.w scales the texture coordinates, and i_normal0.w carries the
 * layer plus one, so 0 means a flat colour and 3 reads layer 2. The fragment stage unpacks these
 * under the same names, so both sides must change together. The shadow pass reads the same
 * attribute locations for position and model matrix. Fog is worked out per pixel for meshes but
 * per vertex for effects, so its formulas exist twice and must agree.
 */
#pragma once
// The world's shaders. Written once for both desktop GLSL 3.30 and GLSL ES 3.00: no version line
// (ShaderProgram puts the right one first), samplers with a precision, float literals with a
// point, no implicit int-to-float conversions.
namespace engine::gl::shaders {

// Lit and unlit meshes: the two-sided ambient light, the sun with its soft shadow, up to eight
// point lights, the surface's texture laid along its faces in metres, and distance fog.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_normal0;
layout(location = 8) in vec4 i_normal1;
layout(location = 9) in vec4 i_normal2;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec4 i_emission;
uniform mat4 u_view_projection;
// Few, packed outputs: the software rasteriser sets up and clips every one per triangle. What
// is the same over a copy goes flat; the shadow lookup is made per pixel from the position.
out vec4 v_world_u;   // world position; the surface's u
out vec4 v_normal_v;  // normal, not unit; the surface's v
flat out vec4 v_color;
flat out vec4 v_emission_layer;  // emission; the surface's texture layer + 1
void main() {
  vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
  vec3 n = vec3(dot(i_normal0.xyz, a_normal), dot(i_normal1.xyz, a_normal), dot(i_normal2.xyz, a_normal));
  // The surface is laid in the object's own axes at world scale, along the face's main axis: a
  // turned wall keeps its courses level, a floor lies flat.
  vec3 scale = vec3(length(i_model0.xyz), length(i_model1.xyz), length(i_model2.xyz));
  vec3 s = a_position * scale * i_normal1.w;
  vec3 an = abs(a_normal);
  vec2 uv = an.x >= an.y && an.x >= an.z ? s.zy : (an.y >= an.z ? s.xz : s.xy);
  v_world_u = vec4(world.xyz, uv.x);
  v_normal_v = vec4(n, uv.y);
  v_color = i_color;
  v_emission_layer = vec4(i_emission.rgb * i_emission.a, i_normal0.w);
  gl_Position = u_view_projection * world;
}
)";

// Built in several forms by the defines put before it: UNLIT; lit, with SHADOWS and with POINTS
// (four point lights); FOG_EXP 1 or 2 for the exponential fogs. Each form runs straight through:
// a software rasteriser pays for every branch and loop, taken or not.
inline constexpr const char* kMeshFragment = R"(
in vec4 v_world_u;
in vec4 v_normal_v;
flat in vec4 v_color;
flat in vec4 v_emission_layer;
uniform vec3 u_camera;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_ground_ambient;
uniform vec4 u_point_position_range[4];
uniform vec3 u_point_color[4];  // black past the lights there are
uniform float u_fog;              // 1 with fog, 0 without
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;  // start, end, density
uniform float u_additive;   // 1: fog fades the colour to nothing instead of to the fog's
uniform mat4 u_shadow_matrix;     // world to the shadow picture's texture coordinates and depth
uniform float u_shadow_offset;    // [Units: m] how far off the surface it is looked up
uniform float u_shadow_texel;     // a texel, in the shadow picture's units
uniform float u_shadow_strength;
uniform vec2 u_shadow_fade;       // distance from the camera where shadows start and finish fading
uniform highp sampler2DShadow u_shadow_map;
uniform mediump sampler2DArray u_surfaces;
out vec4 out_color;

#ifdef SHADOWS
// Two taps, each filtered over its 2 x 2 texels: an edge a few texels soft.
float sun_visibility(float dist, vec3 world, vec3 n) {
  // Looked up a little off the surface, along its normal: no speckled self-shadow.
  vec3 p = (u_shadow_matrix * vec4(world + n * u_shadow_offset, 1.0)).xyz;
  float d = u_shadow_texel;
  float s = texture(u_shadow_map, vec3(p.xy + vec2(-0.6, -0.9) * d, p.z));
  s += texture(u_shadow_map, vec3(p.xy + vec2(0.6, 0.9) * d, p.z));
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  float fade = clamp((dist - u_shadow_fade.x) / max(u_shadow_fade.y - u_shadow_fade.x, 0.001), 0.0, 1.0);
  return mix(1.0, s * 0.5, inside * (1.0 - fade));
}
#endif

void main() {
  vec3 world = v_world_u.xyz;
  vec3 emission = v_emission_layer.rgb;
  float dist = length(world - u_camera);
#ifdef UNLIT
  vec3 c = v_color.rgb + emission;
#else
  // Flat colours read layer 0 and ignore it: one lookup for every solid, no branch.
  float layer = v_emission_layer.a;
  vec3 tex = texture(u_surfaces, vec3(v_world_u.w, v_normal_v.w, max(layer - 1.0, 0.0))).rgb * 2.0;
  vec3 base = v_color.rgb * mix(vec3(1.0), tex, step(0.5, layer));
  vec3 outward = normalize(v_normal_v.xyz);
  vec3 n = gl_FrontFacing ? outward : -outward;
  float sun = max(dot(n, -u_sun_direction), 0.0);
#ifdef SHADOWS
  sun *= 1.0 - u_shadow_strength * (1.0 - sun_visibility(dist, world, outward));
#endif
  vec3 light = mix(u_ground_ambient, u_ambient, n.y * 0.5 + 0.5) + u_sun_color * sun;
#ifdef POINTS
  for (int i = 0; i < 4; ++i) {
    vec3 d = u_point_position_range[i].xyz - world;
    float pd = length(d);
    float fall = clamp(1.0 - pd / u_point_position_range[i].w, 0.0, 1.0);
    // A little light wraps past the edge, so a lamp's pool reads on the street and the walls.
    float facing = clamp(dot(n, d) / max(pd, 1e-4) * 0.8 + 0.2, 0.0, 1.0);
    light += u_point_color[i] * (fall * fall * facing);
  }
#endif
  vec3 c = base * light + emission;
#endif
#if defined(FOG_EXP) && FOG_EXP == 2
  float x = u_fog_params.z * dist;
  float f = 1.0 - exp(-x * x);
#elif defined(FOG_EXP)
  float f = 1.0 - exp(-u_fog_params.z * dist);
#else
  float f = clamp((dist - u_fog_params.x) / (u_fog_params.y - u_fog_params.x), 0.0, 1.0);
#endif
  c = mix(c, u_fog_color * (1.0 - u_additive), f * u_fog);
  out_color = vec4(c, v_color.a);
}
)";

// Depth only, from the sun.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
uniform mat4 u_view_projection;
void main() {
  gl_Position = u_view_projection * (mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0));
}
)";

// The empty body is enough because the rasteriser writes depth from gl_Position by itself, and no
// colour output is declared. The stage still has to exist, as GLSL ES programs need a fragment
// shader to link. kShadowVertex places a vertex with the same model matrix product as kMeshVertex,
// so the stored depth belongs to the very surface that sun_visibility later looks up; a change to
// how meshes are positioned has to be made in both vertex stages, or shadows come away from their
// casters.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// The sky: one triangle over the screen at the far plane, drawn where nothing else was.
inline constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected at the far plane, and the camera position is subtracted to get its
// view direction. Height goes through a square root, so a direction with y 0.25 is already halfway
// from horizon to top colour; below the horizon the colour stays the horizon's. Two powers give a
// tight and a wide glow, cut off below y -0.05. Stars hash the direction snapped to a grid, so
// they hold still as the camera turns; adding 1024 keeps the cells positive (504 to 1544) before
// the unsigned conversion. With u_stars at 1, about 0.6% of cells light up.
inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_camera;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform float u_sun_cos;  // cosine of the disc's radius
uniform float u_stars;
out vec4 out_color;
void main() {
  vec4 far = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_camera);
  float h = clamp(dir.y, 0.0, 1.0);
  vec3 c = mix(u_sky_horizon, u_sky_top, sqrt(h));
  float sd = dot(dir, u_to_sun);
  float glow = max(sd, 0.0);
  c += u_sun_color * (0.25 * pow(glow, 48.0) + 0.08 * pow(glow, 6.0)) * step(0.0, dir.y + 0.05);
  float disc = smoothstep(u_sun_cos - 0.00012, u_sun_cos + 0.00004, sd);
  c = mix(c, u_sun_color, disc);
  if (u_stars > 0.0 && dir.y > 0.04) {
    uvec3 q = uvec3(ivec3(floor(dir * 520.0)) + ivec3(1024));
    uint k = (q.x * 73856093u) ^ (q.y * 19349663u) ^ (q.z * 83492791u);
    k = (k ^ (k >> 13u)) * 1274126177u;
    k = k ^ (k >> 16u);
    float r = float(k & 65535u) / 65535.0;
    float star = step(1.0 - 0.006 * u_stars, r) * clamp(dir.y * 4.0, 0.0, 1.0);
    c += vec3(0.75, 0.78, 0.9) * star * (0.5 + 0.5 * fract(r * 97.0));
  }
  out_color = vec4(c, 1.0);
}
)";

// Effects: camera-facing soft spots and streaks, expanded from one instance each.
inline constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec4 i_a;
layout(location = 1) in vec4 i_b;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_projection;
uniform vec3 u_camera;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
uniform float u_pixel;  // [Units: m per m of distance] a pixel's size
uniform int u_streak;
uniform int u_additive;
uniform int u_fog;
uniform int u_fog_mode;
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;
out vec2 v_corner;
out vec4 v_color;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vec3 p;
  if (u_streak == 0) {
    p = i_a.xyz + (u_camera_right * corner.x + u_camera_up * corner.y) * (0.5 * i_a.w);
  } else {
    vec3 along = i_b.xyz - i_a.xyz;
    vec3 at = mix(i_a.xyz, i_b.xyz, corner.y * 0.5 + 0.5);
    vec3 side = cross(along, at - u_camera);
    side = side / max(length(side), 1e-6);
    // Never thinner than a pixel and a half, or a far tracer flickers.
    float width = max(i_a.w, length(at - u_camera) * u_pixel * 1.5);
    p = at + side * (corner.x * 0.5 * width);
  }
  v_corner = corner;
  v_color = i_color;
  if (u_fog == 1) {
    float d = length(p - u_camera);
    float f;
    if (u_fog_mode == 0) f = clamp((d - u_fog_params.x) / (u_fog_params.y - u_fog_params.x), 0.0, 1.0);
    else if (u_fog_mode == 1) f = 1.0 - exp(-u_fog_params.z * d);
    else f = 1.0 - exp(-(u_fog_params.z * d) * (u_fog_params.z * d));
    if (u_additive == 1) v_color.a *= 1.0 - f;
    else v_color.rgb = mix(v_color.rgb, u_fog_color, f);
  }
  gl_Position = u_view_projection * vec4(p, 1.0);
}
)";

// Shapes the quad through alpha alone, from corner coordinates running -1 to 1. A spot falls from
// 1 at the centre to 0 on the circle touching the quad's edges, and the clamp keeps the corners,
// at length 1.41, from going negative. The cubic is flat at both ends, so no rim shows: halfway
// out it gives 0.25 × 2 = 0.5. A streak fades linearly from its centre line to its sides but not
// along its length, so its ends are square. Colour is not multiplied by alpha here, so the blend
// function has to do it. Fog is already in v_color.
inline constexpr const char* kEffectFragment = R"(
in vec2 v_corner;
in vec4 v_color;
uniform int u_streak;
out vec4 out_color;
void main() {
  float a;
  if (u_streak == 0) {
    float r = clamp(1.0 - length(v_corner), 0.0, 1.0);
    a = r * r * (3.0 - 2.0 * r);
  } else {
    a = 1.0 - abs(v_corner.x);
  }
  out_color = vec4(v_color.rgb, v_color.a * a);
}
)";

}  // namespace engine::gl::shaders
