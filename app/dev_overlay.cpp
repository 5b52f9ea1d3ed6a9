/*
 * Hooks a Dear ImGui overlay into the running game. The constructor creates the ImGui context,
 * uploads the font atlas and installs two callbacks, both bound to this object. The input callback
 * flips visible_ on F1 and, while the overlay shows, feeds events to ImGui. The render callback
 * enters draw(), which records the frame time even when hidden, then builds one ImGui frame and
 * hands its triangles to renderDrawData. The destructor detaches both callbacks before it shuts
 * ImGui down.
 */
#include "app/dev_overlay.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/render_system.hpp"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <string>

namespace tobbin::app {
namespace {

// Draws ImGui's triangle lists with the SDL renderer.
void renderDrawData(SDL_Renderer* r, ImDrawData* data) {
    // ImGui works in logical units; the render scale turns them into pixels for vertices and clip
    // rectangles alike. At a scale of 2, a clip 100 wide covers 200 pixels.
    float sx = data->FramebufferScale.x, sy = data->FramebufferScale.y;
    SDL_RenderSetScale(r, sx, sy);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* v = list->VtxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            ImVec2 o = data->DisplayPos;
            SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - o.x), static_cast<int>(cmd.ClipRect.y - o.y),
                          static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                          static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
            if (clip.w <= 0 || clip.h <= 0)
                continue;
            SDL_RenderSetClipRect(r, &clip);
            // Indices count from the command's own first vertex, so the base moves by VtxOffset
            // and the vertex count shrinks by as much: 100 vertices at offset 40 leave 60.
            const ImDrawVert* base = v + cmd.VtxOffset;
            SDL_RenderGeometryRaw(
                r, static_cast<SDL_Texture*>(cmd.GetTexID()), &base->pos.x, sizeof(ImDrawVert),
                reinterpret_cast<const SDL_Color*>(&base->col), sizeof(ImDrawVert), &base->uv.x,
                sizeof(ImDrawVert), list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset),
                list->IdxBuffer.Data + cmd.IdxOffset, static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
        }
    }
    // Clip and scale are renderer state that outlives this call; left set, they would distort
    // whatever is drawn next.
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderSetScale(r, 1, 1);
}

void objectTree(GameObject& g) {
    // The address serves as ID, so objects with the same name keep separate checkboxes and open
    // states.
    ImGui::PushID(&g);
    bool active = g.activeSelf();
    if (ImGui::Checkbox("##active", &active))
        g.setActive(active);
    ImGui::SameLine();
    // A leaf has no arrow and counts as open, so the components of a childless object are listed
    // without a click.
    ImGuiTreeNodeFlags flags = g.children().empty() ? ImGuiTreeNodeFlags_Leaf : 0;
    // Grey follows the whole parent chain: an object whose own box is ticked still turns grey
    // under an inactive parent.
    if (!g.activeInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1));
    bool open = ImGui::TreeNodeEx(g.name().c_str(), flags);
    if (!g.activeInHierarchy())
        ImGui::PopStyleColor();
    if (open) {
        for (auto& c : g.components())
            ImGui::BulletText("%s%s", c->type().name.c_str(), c->enabled() ? "" : " (disabled)");
        for (GameObject* child : g.children())
            objectTree(*child);
        // TreeNodeEx pushes a level only when it returns true, so the pop belongs inside this
        // branch.
        ImGui::TreePop();
    }
    ImGui::PopID();
}

} // namespace

DevOverlay::DevOverlay(Engine& engine, RenderSystem& render) : engine_(engine), render_(render) {
    ImGui::CreateContext();
    // Without an ini file ImGui saves no layout, so the FirstUseEver positions below apply afresh
    // in every run.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForSDLRenderer(render.window());
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    font_ = SDL_CreateTexture(render.sdl(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (font_) {
        // The pitch is in bytes, four per pixel: a row 512 wide takes 2048.
        SDL_UpdateTexture(font_, nullptr, pixels, w * 4);
        SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
    }
    // Draw commands carry this ID, and renderDrawData casts it back to the texture.
    ImGui::GetIO().Fonts->SetTexID(font_);
    if (auto* input = InputSystem::instance())
        input->eventHook = [this](const SDL_Event& e) {
            // Tested before visible_, or F1 could not bring a hidden overlay back. Key repeats are
            // ignored so that holding F1 does not make it flicker.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
                visible_ = !visible_;
                return true;
            }
            if (!visible_)
                return false;
            ImGui_ImplSDL2_ProcessEvent(&e);
            const ImGuiIO& io = ImGui::GetIO();
            bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                         e.type == SDL_MOUSEWHEEL || e.type == SDL_MOUSEMOTION;
            bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
            // True marks an event as ImGui's: a click over one of its windows, for example, or
            // typing while a widget has the keyboard.
            return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
        };
    render.drawOverlay = [this](SDL_Renderer* r) { draw(r); };
}

DevOverlay::~DevOverlay() {
    render_.drawOverlay = nullptr;
    if (auto* input = InputSystem::instance())
        input->eventHook = nullptr;
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    // SDL destroys a renderer's textures along with it, so the font is freed here only while the
    // render system still reports ready.
    if (font_ && render_.ready())
        SDL_DestroyTexture(font_);
}

void DevOverlay::draw(SDL_Renderer* r) {
    const FrameTimings& t = engine_.lastFrameTimings();
    frameMs_[static_cast<std::size_t>(frameIndex_)] = engine_.time().unscaledDeltaTime * 1000;
    // frameMs_ is a ring of 120 samples: after slot 119 comes 0. Once advanced, the index points
    // at the oldest sample, which PlotLines takes as its starting offset.
    frameIndex_ = (frameIndex_ + 1) % static_cast<int>(frameMs_.size());
    if (!visible_)
        return;
    // The SDL backend goes first, as it supplies the display size and elapsed time that
    // ImGui::NewFrame reads.
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::Begin("Frame (F1 hides)");
    ImGui::Text("update %.2f ms  physics %.2f ms  render %.2f ms", t.update, t.physics, t.render);
    ImGui::PlotLines("frame ms", frameMs_.data(), static_cast<int>(frameMs_.size()), frameIndex_, nullptr, 0,
                     50, ImVec2(0, 60));
    ImGui::Text("%zu renderers, %zu drawn", render_.rendererCount(), render_.drawnLastFrame());
    ImGui::End();
    windows();
    ImGui::Render();
    renderDrawData(r, ImGui::GetDrawData());
}

// Must run between NewFrame and Render, as draw() does it.
void DevOverlay::windows() {
    ImGui::SetNextWindowPos(ImVec2(10, 150), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320, 400), ImGuiCond_FirstUseEver);
    ImGui::Begin("Scenes");
    for (Scene* s : engine_.scenes().loadedScenes())
        if (ImGui::CollapsingHeader(s->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            for (GameObject* root : s->roots())
                objectTree(*root);
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(340, 10), ImGuiCond_FirstUseEver);
    ImGui::Begin("Touches");
    // Indexed by the numeric value of touch.phase, so the order and length must follow that enum.
    static const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    for (const Touch& touch : Input::touches())
        ImGui::Text("finger %d  %-10s  (%.0f, %.0f)  delta (%.0f, %.0f)", touch.fingerId,
                    phases[static_cast<int>(touch.phase)], touch.position.x, touch.position.y,
                    touch.deltaPosition.x, touch.deltaPosition.y);
    glm::vec2 m = Input::mousePosition();
    ImGui::Text("mouse (%.0f, %.0f)  buttons %d%d%d", m.x, m.y, Input::getMouseButton(0),
                Input::getMouseButton(1), Input::getMouseButton(2));
    ImGui::End();
}

} // namespace tobbin::app
