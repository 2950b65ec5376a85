#include "foundation/CollisionMask.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace qrv2 {

CollisionMask* collision_mask_create(SDL_Surface* surface)
{
    return nullptr;
}

void collision_mask_free(CollisionMask* mask)
{
    
}

int collision_mask_collide(const CollisionMask* mask1, Sint16 x1, Sint16 y1,
                           const CollisionMask* mask2, Sint16 x2, Sint16 y2)
{
    return 0;
}

int collision_mask_box_test(const CollisionMask* mask1, Sint16 x1, Sint16 y1,
                            const CollisionMask* mask2, Sint16 x2, Sint16 y2)
{
    return 0;
}

int collision_mask_run_test(const Uint8* bytes1, const Uint8* bytes2, int start1, int start2,
                            int count)
{
    return 0;
}

int collision_mask_scan(const CollisionMask* mask1, Sint16 x1, Sint16 y1,
                        const CollisionMask* mask2, Sint16 x2, Sint16 y2)
{
    return 0;
}

}  // namespace qrv2
