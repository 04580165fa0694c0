#pragma once
// Internal: the toolkit's process-wide state (screen, canvas list, event system) goes back to its
// start values whenever an engine shuts down, so each test and each run starts clean.
namespace platform::ui::detail {
void EnsureUiShutdownHook();
}  // namespace platform::ui::detail
