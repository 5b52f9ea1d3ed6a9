#pragma once
// Controllers play containers (designer entries that each make a player) and keep the live players by
// container id. Controller is the non-generic base other components hold; ControllerOf is the machinery
// shared by the audio and effect controllers.
//
// Play() picks by mode among n containers (nothing when n = 0):
//   Random    one at random          Loop      positionPlay + 1 modulo n (the first play is index 1)
//   All       every one, in order    Position  positionPlay clamped to 0 .. n − 1
// A container that makes no player is skipped; a released player leaves its id's list.

#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "shared/audio/player.hpp"
#include "shared/state/guid_data.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace Quendle::Tools {

class Controller : public tobbin::Component {
    TOBBIN_TYPE(Controller, tobbin::Component)
    enum class Mode { Random = 0, Loop = 1, All = 2, Position = 3 };
    Mode playMode = Mode::Random;

    virtual void Play() = 0;
    virtual void Play(const std::string& id) = 0;
    virtual void Pause(const std::string& id) = 0;
    virtual void Resume(const std::string& id) = 0;
    virtual void Abort(const std::string& id) = 0;
    // −1 while a player of the id loops, else the longest remaining lifetime (0 with none).
    virtual float GetLifetime(const std::string& id) const = 0;
    // The interaction this controller answers to (none here).
    virtual std::string InteractionName() const { return {}; }

    // The indices Play() plays with n containers; advances positionPlay as the mode says.
    static std::vector<int> Picks(Mode mode, int n, int& positionPlay);
    // 0 .. n − 1.
    static std::vector<int> Every(int n);
};

struct Container {
    GUIDSelect name; // its id is the entry's value
    tobbin::Ref<Controller> reference;
    virtual ~Container() = default;
    const std::string& Id() const { return name.value; }
};

template <class ContainerT, class PlayerT> class ControllerOf : public Controller {
public:
    int positionPlay = 0;
    std::vector<ContainerT> resources;
    std::map<std::string, std::vector<std::shared_ptr<PlayerT>>> containers;

    void Play() override {
        for (int i : Picks(playMode, NumResources(), positionPlay))
            PlayIndex(i);
    }
    void Play(const std::string& id) override {
        for (int i = 0; i < NumResources(); ++i)
            if (resources[static_cast<std::size_t>(i)].Id() == id)
                PlayIndex(i);
    }
    void PlayIndex(int index) {
        if (index < 0 || index >= NumResources()) {
            tobbin::log::warnf("{}: no entry {} to play", toString(), index);
            return;
        }
        ContainerT& c = resources[static_cast<std::size_t>(index)];
        c.reference = tobbin::Ref<Controller>(this);
        AddPlayer(c.Id(), c.Play(gameObject()));
    }
    void SetIndex(int newIndex) { positionPlay = std::clamp(newIndex, 0, std::max(0, NumResources() - 1)); }

    void Pause() {
        for (auto& [id, list] : containers)
            Pause(id);
    }
    void Resume() {
        for (auto& [id, list] : containers)
            Resume(id);
    }
    void Abort() {
        for (auto& [id, list] : containers)
            Abort(id);
    }
    void Pause(const std::string& id) override {
        each(id, [](PlayerT& p) { p.Pause(); });
    }
    void Resume(const std::string& id) override {
        each(id, [](PlayerT& p) { p.Resume(); });
    }
    void Abort(const std::string& id) override {
        each(id, [](PlayerT& p) { p.Abort(); });
    }

    // The live players of an id, or nullptr for an id that never played.
    const std::vector<std::shared_ptr<PlayerT>>* GetPlayers(const std::string& id) const {
        auto it = containers.find(id);
        return it == containers.end() ? nullptr : &it->second;
    }
    float GetLifetime(const std::string& id) const override {
        float longest = 0;
        if (auto* list = GetPlayers(id))
            for (auto& p : *list) {
                if (p->Lifetime() == -1.0f)
                    return -1;
                longest = std::max(longest, p->Lifetime());
            }
        return longest;
    }
    const std::vector<ContainerT>& Resources() const { return resources; }
    int NumResources() const { return static_cast<int>(resources.size()); }

    void AddPlayer(const std::string& id, std::shared_ptr<PlayerT> player) {
        if (!player)
            return;
        player->controllerId = id;
        player->onRelease.emplace_back([self = tobbin::Ref<Controller>(this)](Player& p) {
            if (auto* c = dynamic_cast<ControllerOf*>(self.get()))
                c->Released(p);
        });
        containers[id].push_back(std::move(player));
    }
    void Released(Player& player) {
        auto it = containers.find(player.controllerId);
        if (it != containers.end())
            std::erase_if(it->second, [&](const std::shared_ptr<PlayerT>& p) { return p.get() == &player; });
    }

private:
    template <class F> void each(const std::string& id, F f) {
        auto it = containers.find(id);
        if (it == containers.end())
            return;
        auto list = it->second; // a call may release players
        for (auto& p : list)
            f(*p);
    }
};

// The fields and operations every controller type registers.
template <class C> void describeController(tobbin::TypeBuilder<C>& t) {
    t.field("positionPlay", &C::positionPlay);
    t.field("resources", &C::resources);
    t.op("Play", static_cast<void (C::*)()>(&C::Play));
    t.op("PlayId", static_cast<void (C::*)(const std::string&)>(&C::Play));
    t.op("PlayIndex", &C::PlayIndex);
    t.op("SetIndex", &C::SetIndex);
    t.op("Pause", static_cast<void (C::*)()>(&C::Pause));
    t.op("Resume", static_cast<void (C::*)()>(&C::Resume));
    t.op("Abort", static_cast<void (C::*)()>(&C::Abort));
}

} // namespace Quendle::Tools

TOBBIN_ENUM(Quendle::Tools::Controller::Mode, {"Random", Quendle::Tools::Controller::Mode::Random},
            {"Loop", Quendle::Tools::Controller::Mode::Loop}, {"All", Quendle::Tools::Controller::Mode::All},
            {"Position", Quendle::Tools::Controller::Mode::Position})
