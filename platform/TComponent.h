#pragma once

#include <memory>
#include <vector>

namespace quarzel {

// Base of the engine: a component may have an owner, which destroys it with itself.
class TComponent {
  public:
    explicit TComponent(TComponent* AOwner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }

  private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};

}  // namespace quarzel
