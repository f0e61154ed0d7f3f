-- Keys of the mall home page cache and the wish-bottle table. Each goods id is cached once
-- per table, so a page that arrives twice (two pull-ups before the first reply) replaces its
-- rows instead of doubling them; each logged-in user keeps one row per wish bottle, so a
-- bottle shaken down again replaces its row.
CREATE UNIQUE INDEX tsr_shoppingmall_adList_goodsId ON tsr_shoppingmall_adList (goodsId);
CREATE UNIQUE INDEX tsr_shoppingmall_goodsList_goodsId ON tsr_shoppingmall_goodsList (goodsId);
CREATE UNIQUE INDEX tsr_orchard_wishBottle_bottle ON tsr_orchard_wishBottle (loginUserId, wishBottleId);
