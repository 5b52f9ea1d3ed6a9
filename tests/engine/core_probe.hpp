/*
 * Each hook of a Probe adds its label and the hook's name to the journal, as in "sleeper.Awake",
 * so a test can compare the order of calls across several objects as one list of strings.
 */
#pragma once
// Test components that record their lifecycle hooks in one shared journal.

#include "engine/core/reflection.hpp"

#include <string>
#include <vector>

namespace tobbin::testing {

std::vector<std::string>& journal();

class Probe : public Component {
    TOBBIN_TYPE(Probe, Component)
    std::string label = "?";
    Ref<GameObject> target;
    Ref<Probe> peer;
    int hits = 0;

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationQuit() override { note("OnApplicationQuit"); }
    // Adds up instead of storing, so the total tells which messages arrived.
    void Hit(int n) { hits += n; }
    void note(const std::string& hook) { journal().push_back(label + "." + hook); }
};

} // namespace tobbin::testing
