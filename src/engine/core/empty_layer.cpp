// Stands in for a layer that has no sources of its own yet.
namespace engine::detail {
int empty_layer_anchor = 0;
}
